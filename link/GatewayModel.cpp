#include "link/GatewayModel.h"

#include <strings.h>

namespace {

const std::array<GatewayModel, GatewayModels::Count> kModels = {{
    {1, "ZT-2271", 115200, false},
    {2, "ZT-2295", 250000, true},
}};

}  // namespace

namespace GatewayModels {

const std::array<GatewayModel, Count>& Rows() { return kModels; }

const GatewayModel& ById(int id)
{
    for (const GatewayModel& m : kModels)
        if (m.Id == id)
            return m;
    return Default();
}

const GatewayModel* FindByName(const std::string& name)
{
    for (const GatewayModel& m : kModels)
        if (strcasecmp(m.Name, name.c_str()) == 0)
            return &m;
    return nullptr;
}

const GatewayModel& Default() { return kModels[1]; }

}  // namespace GatewayModels
