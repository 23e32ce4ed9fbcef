#!/usr/bin/env python3
"""Writes regions.csv, the region table of the globe bake: one row per part of every record of the map
files, giving the part to a region or dropping it with a reason. The continent field is no guide (it
puts Russia in Europe), so regions go by country, and by part where a country's parts lie apart."""
import os
import struct

REGIONS = {
    "North Africa": ["Morocco", "W. Sahara", "Algeria", "Tunisia", "Libya", "Egypt", "Mauritania", "Mali",
                     "Niger", "Chad", "Sudan"],
    "West Africa": ["Senegal", "Gambia", "Guinea-Bissau", "Guinea", "Sierra Leone", "Liberia", "Côte d'Ivoire",
                    "Ghana", "Togo", "Benin", "Nigeria", "Burkina Faso", "Cameroon", "Central African Rep.",
                    "Eq. Guinea", "Gabon", "Congo", "Dem. Rep. Congo"],
    "East Africa": ["Eritrea", "Ethiopia", "Djibouti", "Somalia", "Somaliland", "Kenya", "Uganda", "Rwanda",
                    "Burundi", "Tanzania", "S. Sudan", "Malawi", "Zambia", "Mozambique"],
    "South Africa": ["South Africa", "eSwatini", "Namibia", "Botswana", "Zimbabwe", "Angola"],
    "Madagascar": ["Madagascar"],
    "Middle East": ["Israel", "Palestine", "Lebanon", "Jordan", "Syria", "Iraq", "Kuwait", "Saudi Arabia", "Yemen",
                    "Oman", "United Arab Emirates", "Qatar", "Iran", "Turkey", "Cyprus", "N. Cyprus", "Armenia",
                    "Azerbaijan", "Georgia"],
    "Europe": ["Norway", "Sweden", "Finland", "Denmark", "Iceland", "Ireland", "United Kingdom", "France",
               "Spain", "Portugal", "Belgium", "Netherlands", "Luxembourg", "Germany", "Switzerland", "Austria",
               "Italy", "Slovenia", "Croatia", "Bosnia and Herz.", "Serbia", "Montenegro", "Kosovo", "Albania",
               "North Macedonia", "Greece", "Bulgaria", "Romania", "Moldova", "Hungary", "Slovakia", "Czechia",
               "Poland", "Lithuania", "Latvia", "Estonia", "Belarus", "Ukraine"],
    "Russia": ["Russia", "Kazakhstan", "Uzbekistan", "Turkmenistan", "Kyrgyzstan", "Tajikistan"],
    "South Asia": ["India", "Pakistan", "Afghanistan", "Nepal", "Bhutan", "Bangladesh", "Sri Lanka"],
    "East Asia": ["China", "Taiwan", "Mongolia", "North Korea", "South Korea", "Japan"],
    "South East Asia": ["Myanmar", "Thailand", "Laos", "Cambodia", "Vietnam", "Malaysia", "Brunei", "Indonesia",
                        "Philippines", "Timor-Leste"],
    "Australia": ["Australia", "Papua New Guinea", "Solomon Is.", "Vanuatu", "New Caledonia", "Fiji"],
    "New Zealand": ["New Zealand"],
    "USA": ["United States of America"],
    "Canada": ["Canada"],
    "Central America": ["Mexico", "Guatemala", "Belize", "El Salvador", "Honduras", "Nicaragua", "Costa Rica",
                        "Panama"],
    "Caribbean": ["Cuba", "Jamaica", "Haiti", "Dominican Rep.", "Puerto Rico", "Bahamas", "Trinidad and Tobago"],
    "Andes": ["Colombia", "Ecuador", "Peru", "Bolivia"],
    "Amazonas": ["Brazil", "Venezuela", "Guyana", "Suriname", "Paraguay"],
    "Patagonia": ["Argentina", "Chile", "Uruguay", "Falkland Is."],
    "Antarctica": ["Antarctica"],
    "Arctic": ["Greenland"],
}

# (country, part): region, or None with the reason it is dropped
BY_PART = {
    ("United States of America", 1): "Hawaii", ("United States of America", 2): "Hawaii",
    ("United States of America", 3): "Hawaii", ("United States of America", 4): "Hawaii",
    ("United States of America", 5): "Hawaii",
    ("United States of America", 6): "Alaska", ("United States of America", 7): "Alaska",
    ("United States of America", 8): "Alaska", ("United States of America", 9): "Alaska",
    ("France", 0): "Amazonas",  # French Guiana
    ("Norway", 0): "Arctic", ("Norway", 2): "Arctic", ("Norway", 3): "Arctic",  # Svalbard
}
DROPPED = {
    ("South Africa", 1): "hole of South Africa: Lesotho is its own record",
    ("Lesotho", 0): "inside South Africa's outer ring, which covers it",
    ("North Korea", 0): "a sliver of four points at the Tumen's mouth that fills no triangle",
    ("Fr. S. Antarctic Lands", 0): "no region: a few islands in the southern Indian Ocean",
}


def records(base):
    dbf = open(base + '.dbf', 'rb').read()
    count = struct.unpack('<I', dbf[4:8])[0]
    header, row = struct.unpack('<HH', dbf[8:12])
    fields, i = [], 32
    while dbf[i] != 0x0d:
        fields.append((dbf[i:i + 11].split(b'\0')[0].decode(), dbf[i + 16]))
        i += 32
    shp = open(base + '.shp', 'rb').read()
    pos, parts = 100, []
    while pos < len(shp):
        _, words = struct.unpack('>II', shp[pos:pos + 8])
        parts.append(struct.unpack('<i', shp[pos + 44:pos + 48])[0])
        pos += 8 + words * 2
    for r in range(count):
        off, values = header + r * row + 1, {}
        for name, width in fields:
            values[name] = dbf[off:off + width].decode('latin-1').strip()
            off += width
        yield r, values['name'], parts[r]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    country_region = {c: region for region, cs in REGIONS.items() for c in cs}
    rows = ["file,record,name,part,region,reason"]
    for file, base in (("naturalearth/naturalearth_lowres", os.path.join(here, '..', 'naturalearth',
                                                                            'naturalearth_lowres')),
                       ("globe/galapagos", os.path.join(here, 'galapagos'))):
        for r, name, parts in records(base):
            for p in range(parts):
                if file == "globe/galapagos":
                    rows.append(f"{file},{r},{name},{p},Galapagos,")
                elif (name, p) in DROPPED:
                    rows.append(f"{file},{r},{name},{p},,{DROPPED[(name, p)]}")
                else:
                    region = BY_PART.get((name, p), country_region.get(name))
                    if region is None:
                        raise SystemExit(f"no region for {name} part {p}")
                    rows.append(f"{file},{r},{name},{p},{region},")
    with open(os.path.join(here, 'regions.csv'), 'w', encoding='utf-8') as f:
        f.write("\n".join(rows) + "\n")


if __name__ == '__main__':
    main()
