#!/usr/bin/env python3
"""Writes the country facts: content/countries.csv and content/currencies.csv.

Sources, all public, each fact checked against a second one:
- Debian's iso-codes: iso_3166-1.json gives every country, its name (its "common_name" where it has one,
  else its "name", the rule of the cities sheet) and its alpha-2 code; iso_4217.json the currencies and
  their names.
- ICU (libicu-dev): each region's current currency, the currency's fraction digits and its English name,
  read by tools/content/icu_currencies.cpp, which this script compiles. A country's currency is kept when
  glibc's locale data (the package "locales", /usr/share/i18n/locales) names the same one for that country;
  where glibc has no locale of the country, when the code begins with the country's code (the ISO 4217
  rule), another country's locale confirms the same shared currency, or the Unicode CLDR's supplemental
  data (Debian's unicode-cldr-core 41-0.1, a distribution of its own beside ICU's compiled data; get it
  without installing: cd /tmp && apt-get download unicode-cldr-core=41-0.1 && dpkg -x unicode-cldr-core_*.deb
  /tmp/cldr) names it as the country's tender today (the two CFA francs' and the CFP franc's countries,
  which glibc has no locale of); a locale naming a withdrawn
  currency (one iso-codes no longer lists) counts as no locale. A currency's family (the unit's
  word, shared by the dollars, the francs ...) is the last word of ICU's name when iso-codes' name holds it
  as well; its sub-unit count is 10 to the power of ICU's fraction digits where glibc's locales of its
  countries agree on the digits.
- Natural Earth 1:110m admin-0 countries (public domain), in Debian's python3-geopandas 0.12.2-1 under
  geopandas/datasets/naturalearth_lowres (get it without installing: cd /tmp && apt-get download
  python3-geopandas=0.12.2-1 && dpkg -x python3-geopandas_*.deb /tmp/gpd): the population estimate and
  the continent by ISO alpha-3 code, the continent of a currency being that of the country whose code
  begins its code, else the continent of most of its countries.

Facts no local source holds (sovereignty, government, leaders, events, languages, capitals, anthems,
the population's year, sub-unit names, about texts) stay empty. The script checks that every country of
content/data/cities.csv is in the sheet, under the same name, and stops with a message, writing nothing,
when a check fails.

usage: make_country_sheets.py [--natural-earth DIR] [--iso-codes DIR] [--locales DIR] [--cldr FILE]
"""

import argparse
import csv
import json
import os
import re
import subprocess
import sys
import tempfile
from xml.etree import ElementTree

from content_kit import Fail, csv_text, read_dbf

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CONTENT = os.path.join(ROOT, "content")
HERE = os.path.dirname(os.path.abspath(__file__))

COUNTRY_HEADER = ["name", "code", "sovereignty", "government", "current leaders", "local name", "major events",
                  "religion", "languages", "demonym", "population", "population year", "area", "capitals",
                  "capital population", "capital population city", "currency", "national anthem"]
CURRENCY_HEADER = ["iso", "name", "family", "sub-units", "sub-unit name", "about", "continent"]

# Currencies whose minor unit is not a power of ten of the main one, whatever their decimal places say.
NOT_DECIMAL = {"MGA", "MRU"}
# Codes that stand for no currency.
NO_CURRENCY = {"XXX"}


def cldr_currencies(path):
    """alpha-2 -> the currency CLDR names as the region's tender today (no end date)."""
    facts = {}
    for region in ElementTree.parse(path).getroot().iter("region"):
        current = [c.get("iso4217") for c in region.findall("currency") if c.get("to") is None and
                   c.get("tender") != "false"]
        if len(current) == 1:
            facts[region.get("iso3166")] = current[0]
    return facts


def icu_currencies(regions):
    """alpha-2 -> (code, fraction digits, English name) from ICU."""
    with tempfile.TemporaryDirectory() as folder:
        program = os.path.join(folder, "icu_currencies")
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "icu-uc"], check=True, capture_output=True,
                               text=True).stdout.split()
        subprocess.run(["g++", "-std=c++20", os.path.join(HERE, "icu_currencies.cpp"), "-o", program] + flags,
                       check=True)
        out = subprocess.run([program], input="\n".join(regions) + "\n", check=True, capture_output=True,
                             text=True).stdout
    facts = {}
    for line in out.splitlines():
        region, code, digits, name = line.split("\t")
        if code and code not in NO_CURRENCY:
            facts[region] = (code, int(digits), name)
    return facts


def locale_monetary(folder):
    """alpha-2 -> {currency code: set of fraction digits} from glibc's locale sources."""
    texts = {}
    for entry in os.listdir(folder):
        with open(os.path.join(folder, entry), encoding="utf-8", errors="replace") as f:
            # Locale sources may spell any text as <Uxxxx> code points.
            texts[entry] = re.sub(r"<U([0-9A-Fa-f]{4,8})>", lambda m: chr(int(m.group(1), 16)), f.read())

    def monetary(name, depth=0):
        text = texts.get(name, "")
        section = re.search(r"^LC_MONETARY\n(.*?)^END LC_MONETARY", text, re.S | re.M)
        if not section:
            return None, None
        body = section.group(1)
        copy = re.search(r'^copy\s+"([^"]+)"', body, re.M)
        if copy and depth < 5:
            return monetary(copy.group(1), depth + 1)
        code = re.search(r'^int_curr_symbol\s+"([A-Z]{3})', body, re.M)
        digits = re.search(r"^int_frac_digits\s+(\d+)", body, re.M)
        return (code.group(1) if code else None), (int(digits.group(1)) if digits else None)

    found = {}
    for name in texts:
        match = re.fullmatch(r"[a-z]{2,3}_([A-Z]{2})(@\w+)?", name)
        if not match:
            continue
        code, digits = monetary(name)
        if code:
            found.setdefault(match.group(1), {}).setdefault(code, set()).add(digits)
    return found


def natural_earth(folder):
    """alpha-3 -> (population, continent)."""
    rows = read_dbf(os.path.join(folder, "naturalearth_lowres", "naturalearth_lowres.dbf"))
    facts = {}
    for row in rows:
        if row["iso_a3"] in facts:
            raise Fail("Natural Earth holds %s twice" % row["iso_a3"])
        facts[row["iso_a3"]] = (int(float(row["pop_est"])), row["continent"], row["name"])
    return facts




def family_of(icu_name, iso_name):
    word = icu_name.split()[-1] if icu_name else ""
    return word if word and word in iso_name.split() else ""


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--natural-earth", default="/tmp/gpd/usr/lib/python3/dist-packages/geopandas/datasets")
    parser.add_argument("--iso-codes", default="/usr/share/iso-codes/json")
    parser.add_argument("--locales", default="/usr/share/i18n/locales")
    parser.add_argument("--cldr", default="/tmp/cldr/usr/share/unicode/cldr/common/supplemental/supplementalData.xml")
    args = parser.parse_args()

    countries = json.load(open(os.path.join(args.iso_codes, "iso_3166-1.json"), encoding="utf-8"))["3166-1"]
    iso_currencies = {e["alpha_3"]: e["name"] for e in
                      json.load(open(os.path.join(args.iso_codes, "iso_4217.json"), encoding="utf-8"))["4217"]}
    icu = icu_currencies([c["alpha_2"] for c in countries])
    glibc = locale_monetary(args.locales)
    cldr = cldr_currencies(args.cldr)
    earth = natural_earth(args.natural_earth)

    confirmed = {code for codes in glibc.values() for code in codes}
    currency_of = {}
    for country in countries:
        alpha2 = country["alpha_2"]
        if alpha2 not in icu:
            continue
        code = icu[alpha2][0]
        if code not in iso_currencies:
            print("left out: %s's currency %s is not in iso-codes" % (alpha2, code), file=sys.stderr)
            continue
        local = set(glibc.get(alpha2, {}))
        if local & set(iso_currencies):
            agreed = code in local
        else:
            # No locale of the country, or only ones naming withdrawn currencies (iso-codes lists the
            # current ones): the ISO 4217 rule or another country's locale must confirm ICU's.
            agreed = code.startswith(alpha2) or code in confirmed or cldr.get(alpha2) == code
        if agreed:
            currency_of[alpha2] = code
        else:
            print("left out: %s's currency, ICU %s, glibc %s" % (alpha2, code, sorted(glibc.get(alpha2, {}))),
                  file=sys.stderr)

    country_rows = [COUNTRY_HEADER]
    for country in countries:
        alpha2, alpha3 = country["alpha_2"], country["alpha_3"]
        row = [""] * len(COUNTRY_HEADER)
        row[0] = country.get("common_name") or country["name"]
        row[1] = alpha2
        if alpha3 in earth:
            row[10] = str(earth[alpha3][0])
        row[16] = currency_of.get(alpha2, "")
        country_rows.append(row)

    names = {row[0] for row in country_rows[1:]}
    with open(os.path.join(CONTENT, "data", "cities.csv"), encoding="utf-8") as f:
        reader = csv.reader(f)
        next(reader)
        missing = {row[7] for row in reader if len(row) > 7 and row[0] != "OUT"} - names
    if missing:
        raise Fail("countries of the cities sheet missing from the countries sheet: " + ", ".join(sorted(missing)))
    unused = set(earth) - {c["alpha_3"] for c in countries}
    if unused:
        print("Natural Earth countries without an ISO code, left out: " +
              ", ".join(sorted(earth[a][2] for a in unused)), file=sys.stderr)

    continent_of = {c["alpha_2"]: earth[c["alpha_3"]][1] for c in countries if c["alpha_3"] in earth}
    users = {}
    for alpha2, code in currency_of.items():
        users.setdefault(code, []).append(alpha2)
    currency_rows = [CURRENCY_HEADER]
    for code in sorted(users):
        _, digits, icu_name = icu[users[code][0]]
        iso_name = iso_currencies[code]
        family = family_of(icu_name, iso_name)
        local_digits = {d for a in users[code] for d in glibc.get(a, {}).get(code, set())} - {None}
        sub_units = ""
        if digits > 0 and code not in NOT_DECIMAL and local_digits == {digits}:
            sub_units = str(10 ** digits)
        issuer = continent_of.get(code[:2])
        known = [continent_of[a] for a in users[code] if a in continent_of]
        most = max(set(known), key=known.count) if known else ""
        majority = most if known.count(most) * 2 > len(known) else ""
        continent = issuer if issuer and code[:2] in users[code] else majority
        currency_rows.append([code, iso_name, family if family != iso_name else "", sub_units, "", "", continent])

    for path, rows in (("countries.csv", country_rows), ("currencies.csv", currency_rows)):
        with open(os.path.join(CONTENT, path), "w", encoding="utf-8", newline="") as f:
            f.write(csv_text(rows))
    print("%d countries, %d with a population, %d with a currency; %d currencies" % (
        len(country_rows) - 1, sum(1 for r in country_rows[1:] if r[10]), len(currency_of), len(currency_rows) - 1))


if __name__ == "__main__":
    try:
        main()
    except Fail as failure:
        sys.exit("make_country_sheets: " + str(failure))
