// For each region code read from standard input: the region, the UN M.49 continent ICU puts it in and its
// sub-continent, tab-separated (empty fields when ICU knows no such region).
#include <unicode/uregion.h>

#include <iostream>
#include <string>

namespace {

std::string Code(const URegion* region)
{
    return region ? uregion_getRegionCode(region) : "";
}

} // namespace

int main()
{
    std::string code;
    while (std::cin >> code) {
        UErrorCode status = U_ZERO_ERROR;
        const URegion* region = uregion_getRegionFromCode(code.c_str(), &status);
        const URegion* continent = nullptr;
        const URegion* subcontinent = nullptr;
        if (U_SUCCESS(status) && region) {
            continent = uregion_getContainingRegionOfType(region, URGN_CONTINENT);
            subcontinent = uregion_getContainingRegionOfType(region, URGN_SUBCONTINENT);
        }
        std::cout << code << '\t' << Code(continent) << '\t' << Code(subcontinent) << '\n';
    }
}
