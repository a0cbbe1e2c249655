#pragma once

#include <string>

typedef struct _UMockdevTestbed UMockdevTestbed;

// Adds a device to the testbed from umockdev's text form ("P: /devices/...",
// "E: KEY=VALUE", "A: attribute=value", "N: node"); throws on a bad one.
void AddTestbedDevice(UMockdevTestbed* testbed, const std::string& text);
