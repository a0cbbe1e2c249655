#pragma once

#include <array>
#include <string>

// A gateway model: what the link and the set-up exchange need to know of it.
struct GatewayModel {
    int Id;           // the program's number for it (Hardware): 1 or 2
    const char* Name; // "ZT-2271"
    int Baud;
    // At connect the model also needs PORTC bit 2 cleared and DDRC bit 2
    // set, each by reading the register and writing it back.
    bool SetsUpPortC;
};

namespace GatewayModels {

inline constexpr int Count = 2;
const std::array<GatewayModel, Count>& Rows();
// The model numbered `id`; any other number is the default model.
const GatewayModel& ById(int id);
// The model of this name (case-insensitive), or nullptr.
const GatewayModel* FindByName(const std::string& name);
// The model the program starts with (ZT-2295).
const GatewayModel& Default();

}  // namespace GatewayModels
