#pragma once

#include <string>

typedef struct _UMockdevTestbed UMockdevTestbed;

// Adds a device to the testbed from umockdev's text form ("P: /devices/...",
// "E: KEY=VALUE", "A: attribute=value", "N: node"); throws on a bad one.
void AddTestbedDevice(UMockdevTestbed* testbed, const std::string& text);

// A DRM connector, /sys/class/drm/CARD-CONNECTOR ("card0", "HDMI-A-1"), its
// ddc link to the adapter i2c-N where `ddcAdapter` >= 0, as the kernel has
// it where the display driver sets one.
void AddDrmConnector(UMockdevTestbed* testbed, const std::string& card, const std::string& connector, int ddcAdapter);
