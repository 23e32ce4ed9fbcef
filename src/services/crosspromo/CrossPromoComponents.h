#pragma once

namespace TXP {

void RegisterCrossPromoComponents();

} // namespace TXP
