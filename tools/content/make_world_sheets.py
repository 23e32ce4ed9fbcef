#!/usr/bin/env python3
"""Writes the world's sheets: content/data/regions.csv, cities.csv and connections.csv, and puts the city and
region names into content/data/translation.csv (its other rows are kept).

Sources, all public:
- Natural Earth 1:110m populated places and admin-0 countries (public domain), as Debian's python3-geopandas
  0.12.2-1 ships them under geopandas/datasets/naturalearth_cities and naturalearth_lowres. Get them without
  installing:  cd /tmp && apt-get download python3-geopandas=0.12.2-1 && dpkg -x python3-geopandas_*.deb /tmp/gpd
  The places give most cities and their coordinates; the country polygons check every city's country.
- Debian's iso-codes (iso_3166-1.json): the country names, its "common_name" where it has one, else its "name".
- tzdata's zone.tab and zone1970.tab: a second source of coordinates for the cities that name a time zone.
- German names: ICU's German exemplar city names where ICU has the city, else only long-established exonyms.
Cities that Natural Earth's 1:110m places lack are listed below with their coordinates.

The script stops with a message, writing nothing, when a check fails: a city far from its country's polygon
or from its time zone's location, two cities too close, a name that breaks the sheets, or a city that cannot
be reached from the start city.

usage: make_world_sheets.py [--natural-earth DIR] [--iso-codes FILE] [--zones DIR]
"""

import argparse
import csv
import json
import math
import os
import struct
import sys
import unicodedata

from content_kit import EARTH_KM, Fail, csv_text, distance_km, read_dbf

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
DATA = os.path.join(ROOT, "content", "data")
START_CITY = "Denver"

# The 25 regions in the order of their index: name, German name, continent, preferred character count.
REGIONS = [
    ("North Africa", "Nordafrika", "Africa", 1),
    ("Antarctica", "Antarktis", "SouthPole", 1),
    ("Russia", "Russland", "Asia", 2),
    ("Australia", "Australien", "Australia", 2),
    ("Central America", "Mittelamerika", "NorthAmerica", 2),
    ("Europe", "Europa", "Europe", 3),
    ("Middle East", "Naher Osten", "Asia", 2),
    ("USA", "USA", "NorthAmerica", 3),
    ("Andes", "Anden", "SouthAmerica", 2),
    ("Arctic", "Arktis", "NorthPole", 1),
    ("South East Asia", "Südostasien", "Asia", 2),
    ("South Africa", "Südliches Afrika", "Africa", 2),
    ("Canada", "Kanada", "NorthAmerica", 2),
    ("Amazonas", "Amazonien", "SouthAmerica", 2),
    ("Patagonia", "Patagonien", "SouthAmerica", 1),
    ("West Africa", "Westafrika", "Africa", 2),
    ("East Africa", "Ostafrika", "Africa", 2),
    ("South Asia", "Südasien", "Asia", 2),
    ("East Asia", "Ostasien", "Asia", 3),
    ("Madagascar", "Madagaskar", "Africa", 1),
    ("Caribbean", "Karibik", "NorthAmerica", 1),
    ("New Zealand", "Neuseeland", "Australia", 1),
    ("Alaska", "Alaska", "NorthAmerica", 1),
    ("Hawaii", "Hawaii", "Polynesia", 1),
    ("Galapagos", "Galápagos", "Polynesia", 1),
]

# Country (ISO alpha-2) to region. Countries left out have no region of their own in the game (Central Asia,
# the Pacific and Indian Ocean island states, the heart of Central Africa) and get no cities.
COUNTRY_REGIONS = {
    "North Africa": "DZ EG LY MA SD TN",
    "Antarctica": "AQ",
    "Russia": "RU",
    "Australia": "AU PG",
    "Central America": "BZ CR GT HN MX NI PA SV",
    "Europe": "AD AL AT BA BE BG BY CH CZ DE DK EE ES FI FR GB GR HR HU IE IS IT LI LT LU LV MC MD ME MK MT NL "
              "NO PL PT RO RS SE SI SK SM UA",
    "Middle East": "AE AM AZ BH GE IL IQ IR JO KW LB OM QA SA SY TR YE",
    "USA": "US",
    "Andes": "BO CO EC PE VE",
    "Arctic": "GL SJ",
    "South East Asia": "BN ID KH LA MM MY PH SG TH TL VN",
    "South Africa": "AO BW LS MW MZ NA SZ ZA ZM ZW",
    "Canada": "CA",
    "Amazonas": "BR GF GY SR",
    "Patagonia": "AR CL PY UY",
    "West Africa": "BF BJ CG CI CM CV GA GH GM GN GQ GW LR ML MR NE NG SL SN ST TG",
    "East Africa": "BI DJ ER ET KE RW SO SS TZ UG",
    "South Asia": "AF BD BT IN LK MV NP PK",
    "East Asia": "CN HK JP KP KR MN TW",
    "Madagascar": "MG",
    "Caribbean": "AG BB BS CU DM DO GD HT JM KN LC PR TT VC",
    "New Zealand": "NZ",
}

# Natural Earth places: English name where it differs from the file's (which is Latin-1 and has lost some
# letters), and the country. Places missing here are left out (contested places, countries without a region,
# a capital inside a larger city).
NE_PLACES = {
    "San Marino": ("", "SM"), "Vaduz": ("", "LI"), "Luxembourg": ("", "LU"), "Monaco": ("", "MC"),
    "Andorra": ("Andorra la Vella", "AD"), "Port-of-Spain": ("", "TT"), "Kigali": ("", "RW"),
    "Mbabane": ("", "SZ"), "Juba": ("", "SS"), "The Hague": ("", "NL"), "Ljubljana": ("", "SI"),
    "Bratislava": ("", "SK"), "Doha": ("", "QA"), "Podgorica": ("", "ME"), "Baguio": ("", "PH"),
    "Dodoma": ("", "TZ"), "Bern": ("", "CH"), "Roseau": ("", "DM"), "Djibouti": ("", "DJ"), "Kyoto": ("", "JP"),
    "Banjul": ("", "GM"), "Skopje": ("", "MK"), "Bridgetown": ("", "BB"), "Porto-Novo": ("", "BJ"),
    "Bujumbura": ("", "BI"), "Kingstown": ("", "VC"), "Castries": ("", "LC"), "Basseterre": ("", "KN"),
    "Saint George's": ("", "GD"), "Manama": ("", "BH"), "Saint John's": ("", "AG"), "Montevideo": ("", "UY"),
    "Lomé": ("", "TG"), "Tunis": ("", "TN"), "Abu Dhabi": ("", "AE"), "Lusaka": ("", "ZM"), "Harare": ("", "ZW"),
    "Dili": ("", "TL"), "Tegucigalpa": ("", "HN"), "Georgetown": ("", "GY"), "Reykjavík": ("", "IS"),
    "Port-au-Prince": ("", "HT"), "Kampala": ("", "UG"), "Paramaribo": ("", "SR"), "Niamey": ("", "NE"),
    "Asunción": ("", "PY"), "Managua": ("", "NI"), "Freetown": ("", "SL"), "Islamabad": ("", "PK"),
    "Kathmandu": ("", "NP"), "Bloemfontein": ("", "ZA"), "Pretoria": ("", "ZA"), "Port Moresby": ("", "PG"),
    "Panama City": ("", "PA"), "Rabat": ("", "MA"), "Chi?in?u": ("Chisinau", "MD"), "Maputo": ("", "MZ"),
    "Mogadishu": ("", "SO"), "Muscat": ("", "OM"), "Colombo": ("", "LK"), "Ulaanbaatar": ("", "MN"),
    "Windhoek": ("", "NA"), "Abuja": ("", "NG"), "Bissau": ("", "GW"), "Amman": ("", "JO"), "Vilnius": ("", "LT"),
    "Riga": ("", "LV"), "Maseru": ("", "LS"), "Antananarivo": ("", "MG"), "Quito": ("", "EC"),
    "San José": ("", "CR"), "San Salvador": ("", "SV"), "Kingston": ("", "JM"), "Malabo": ("", "GQ"),
    "Asmara": ("", "ER"), "Zagreb": ("", "HR"), "Tallinn": ("", "EE"), "Lilongwe": ("", "MW"),
    "Guatemala City": ("", "GT"), "Libreville": ("", "GA"), "Valparaíso": ("", "CL"), "Nouakchott": ("", "MR"),
    "Bamako": ("", "ML"), "Beirut": ("", "LB"), "Tbilisi": ("", "GE"), "Vientiane": ("", "LA"),
    "Brazzaville": ("", "CG"), "Conakry": ("", "GN"), "Yamoussoukro": ("", "CI"), "Ottawa": ("", "CA"),
    "Belgrade": ("", "RS"), "Bandar Seri Begawan": ("", "BN"), "Sucre": ("", "BO"), "Belmopan": ("", "BZ"),
    "Yaoundé": ("", "CM"), "Tirana": ("", "AL"), "Yerevan": ("", "AM"), "Baku": ("", "AZ"),
    "Phnom Penh": ("", "KH"), "La Paz": ("", "BO"), "Sofia": ("", "BG"), "Minsk": ("", "BY"),
    "Thimphu": ("", "BT"), "Gaborone": ("", "BW"), "Canberra": ("", "AU"), "Ouagadougou": ("", "BF"),
    "Sarajevo": ("", "BA"), "Naypyidaw": ("", "MM"), "São Tomé": ("", "ST"), "Valletta": ("", "MT"),
    "Malé": ("", "MV"), "Praia": ("", "CV"), "Nassau": ("", "BS"), "Wellington": ("", "NZ"), "Hanoi": ("", "VN"),
    "Ankara": ("", "TR"), "Budapest": ("", "HU"), "Sanaa": ("", "YE"), "Bucharest": ("", "RO"),
    "Damascus": ("", "SY"), "Lisbon": ("", "PT"), "Khartoum": ("", "SD"), "Oslo": ("", "NO"), "Warsaw": ("", "PL"),
    "Pyongyang": ("", "KP"), "Dar es Salaam": ("", "TZ"), "Dublin": ("", "IE"), "Monrovia": ("", "LR"),
    "Kuala Lumpur": ("", "MY"), "Havana": ("", "CU"), "Prague": ("", "CZ"), "Kuwait City": ("", "KW"),
    "Santo Domingo": ("", "DO"), "Accra": ("", "GH"), "Tripoli": ("", "LY"), "Tel Aviv": ("", "IL"),
    "Helsinki": ("", "FI"), "København": ("Copenhagen", "DK"), "Abidjan": ("", "CI"), "Brasília": ("", "BR"),
    "Brussels": ("", "BE"), "Dhaka": ("", "BD"), "Luanda": ("", "AO"), "Algiers": ("", "DZ"), "Yangon": ("", "MM"),
    "San Francisco": ("", "US"), "Denver": ("", "US"), "Houston": ("", "US"), "Miami": ("", "US"),
    "Atlanta": ("", "US"), "Chicago": ("", "US"), "Caracas": ("", "VE"), "Kyiv": ("", "UA"), "Dubai": ("", "AE"),
    "Madrid": ("", "ES"), "Geneva": ("", "CH"), "Stockholm": ("", "SE"), "Bangkok": ("", "TH"), "Lima": ("", "PE"),
    "Dakar": ("", "SN"), "Johannesburg": ("", "ZA"), "Amsterdam": ("", "NL"), "Casablanca": ("", "MA"),
    "Seoul": ("", "KR"), "Manila": ("", "PH"), "Monterrey": ("", "MX"), "Berlin": ("", "DE"),
    "Ürümqi": ("", "CN"), "Chengdu": ("", "CN"), "?saka": ("Osaka", "JP"), "New Delhi": ("Delhi", "IN"),
    "Bengaluru": ("", "IN"), "Athens": ("", "GR"), "Baghdad": ("", "IQ"), "Addis Ababa": ("", "ET"),
    "Tehran": ("", "IR"), "Vancouver": ("", "CA"), "Toronto": ("", "CA"), "Buenos Aires": ("", "AR"),
    "Kabul": ("", "AF"), "Vienna": ("", "AT"), "Melbourne": ("", "AU"), "Taipei": ("", "TW"),
    "Auckland": ("", "NZ"), "Los Angeles": ("", "US"), "Washington,  D.C.": ("Washington", "US"),
    "New York": ("", "US"), "London": ("", "GB"), "Istanbul": ("", "TR"), "Riyadh": ("", "SA"),
    "Cape Town": ("", "ZA"), "Moscow": ("", "RU"), "Mexico City": ("", "MX"), "Lagos": ("", "NG"),
    "Rome": ("", "IT"), "Beijing": ("", "CN"), "Nairobi": ("", "KE"), "Jakarta": ("", "ID"),
    "Bogota": ("Bogotá", "CO"), "Cairo": ("", "EG"), "Shanghai": ("", "CN"), "Tokyo": ("", "JP"),
    "Mumbai": ("", "IN"), "Paris": ("", "FR"), "Santiago": ("", "CL"), "Kolkata": ("", "IN"),
    "Rio de Janeiro": ("", "BR"), "São Paulo": ("", "BR"), "Sydney": ("", "AU"), "Singapore": ("", "SG"),
    "Hong Kong": ("", "HK"),
}

# Cities that the 1:110m places lack: name, country, latitude, longitude (decimal degrees, city centre).
EXTRA_CITIES = """
Seattle US 47.6062 -122.3321
Portland US 45.5152 -122.6784
San Diego US 32.7157 -117.1611
Las Vegas US 36.1699 -115.1398
Phoenix US 33.4484 -112.0740
Salt Lake City US 40.7608 -111.8910
Boise US 43.6150 -116.2023
Albuquerque US 35.0844 -106.6504
Dallas US 32.7767 -96.7970
Kansas City US 39.0997 -94.5786
Minneapolis US 44.9778 -93.2650
New Orleans US 29.9511 -90.0715
Nashville US 36.1627 -86.7816
Detroit US 42.3314 -83.0458
Philadelphia US 39.9526 -75.1652
Boston US 42.3601 -71.0589
Anchorage US 61.2181 -149.9003
Fairbanks US 64.8378 -147.7164
Juneau US 58.3019 -134.4197
Sitka US 57.0531 -135.3300
Nome US 64.5011 -165.4064
Utqiagvik US 71.2906 -156.7886
Kodiak US 57.7900 -152.4072
Honolulu US 21.3069 -157.8583
Hilo US 19.7297 -155.0900
Kahului US 20.8893 -156.4729
Lihue US 21.9811 -159.3711
Kailua-Kona US 19.6400 -155.9969
Montreal CA 45.5019 -73.5674
Quebec City CA 46.8139 -71.2080
Halifax CA 44.6488 -63.5752
Winnipeg CA 49.8951 -97.1384
Regina CA 50.4452 -104.6189
Calgary CA 51.0447 -114.0719
Edmonton CA 53.5461 -113.4938
Whitehorse CA 60.7212 -135.0568
Yellowknife CA 62.4540 -114.3718
Iqaluit CA 63.7467 -68.5170
Resolute CA 74.6973 -94.8297
Guadalajara MX 20.6597 -103.3496
Hermosillo MX 29.0729 -110.9559
Chihuahua MX 28.6320 -106.0691
Oaxaca MX 17.0732 -96.7266
Mérida MX 20.9674 -89.5926
Cancún MX 21.1619 -86.8515
San Juan PR 18.4655 -66.1057
Medellín CO 6.2442 -75.5812
Cali CO 3.4516 -76.5320
Cartagena CO 10.3910 -75.4794
Maracaibo VE 10.6427 -71.6125
Guayaquil EC -2.1710 -79.9224
Cusco PE -13.5320 -71.9675
Arequipa PE -16.4090 -71.5375
Santa Cruz de la Sierra BO -17.7833 -63.1821
Puerto Ayora EC -0.7431 -90.3150
Puerto Baquerizo Moreno EC -0.9017 -89.6100
Puerto Villamil EC -0.9550 -90.9660
Manaus BR -3.1190 -60.0217
Belém BR -1.4558 -48.4902
Santarém BR -2.4431 -54.7083
Porto Velho BR -8.7612 -63.9004
Rio Branco BR -9.9754 -67.8249
Fortaleza BR -3.7319 -38.5267
Recife BR -8.0476 -34.8770
Salvador BR -12.9777 -38.5016
Cuiabá BR -15.6014 -56.0979
Belo Horizonte BR -19.9167 -43.9345
Curitiba BR -25.4284 -49.2733
Porto Alegre BR -30.0346 -51.2177
Cayenne GF 4.9224 -52.3135
Córdoba AR -31.4201 -64.1888
Mendoza AR -32.8895 -68.8458
San Carlos de Bariloche AR -41.1335 -71.3103
Puerto Madryn AR -42.7692 -65.0385
Comodoro Rivadavia AR -45.8641 -67.4966
El Calafate AR -50.3379 -72.2648
Río Gallegos AR -51.6230 -69.2168
Ushuaia AR -54.8019 -68.3030
Puerto Montt CL -41.4689 -72.9411
Punta Arenas CL -53.1638 -70.9171
Nuuk GL 64.1814 -51.6941
Sisimiut GL 66.9389 -53.6722
Ilulissat GL 69.2198 -51.0986
Qaanaaq GL 77.4836 -69.3322
Tasiilaq GL 65.6135 -37.6336
Ittoqqortoormiit GL 70.4853 -21.9667
Longyearbyen SJ 78.2232 15.6469
Munich DE 48.1351 11.5820
Cologne DE 50.9375 6.9603
Hamburg DE 53.5511 9.9937
Barcelona ES 41.3874 2.1686
Seville ES 37.3891 -5.9845
Marseille FR 43.2965 5.3698
Lyon FR 45.7640 4.8357
Milan IT 45.4642 9.1900
Venice IT 45.4408 12.3155
Naples IT 40.8518 14.2681
Zurich CH 47.3769 8.5417
Edinburgh GB 55.9533 -3.1883
Manchester GB 53.4808 -2.2426
Porto PT 41.1579 -8.6291
Kraków PL 50.0647 19.9450
Bergen NO 60.3913 5.3221
Tromsø NO 69.6492 18.9553
Saint Petersburg RU 59.9375 30.3086
Murmansk RU 68.9707 33.0749
Kazan RU 55.7961 49.1064
Volgograd RU 48.7080 44.5133
Sochi RU 43.5855 39.7231
Yekaterinburg RU 56.8389 60.6057
Omsk RU 54.9885 73.3242
Novosibirsk RU 55.0302 82.9204
Krasnoyarsk RU 56.0153 92.8932
Norilsk RU 69.3498 88.2010
Irkutsk RU 52.2870 104.3050
Yakutsk RU 62.0355 129.6755
Khabarovsk RU 48.4827 135.0838
Vladivostok RU 43.1155 131.8855
Magadan RU 59.5638 150.8035
Petropavlovsk-Kamchatsky RU 53.0167 158.6500
Anadyr RU 64.7337 177.5089
Marrakesh MA 31.6295 -7.9811
Alexandria EG 31.2001 29.9187
Luxor EG 25.6872 32.6396
Benghazi LY 32.1167 20.0667
Kano NG 12.0022 8.5920
Douala CM 4.0511 9.7679
Timbuktu ML 16.7666 -3.0026
Mombasa KE -4.0435 39.6682
Arusha TZ -3.3869 36.6830
Zanzibar City TZ -6.1659 39.2026
Durban ZA -29.8587 31.0218
Walvis Bay NA -22.9575 14.5053
Bulawayo ZW -20.1325 28.6265
Livingstone ZM -17.8419 25.8543
Toamasina MG -18.1492 49.4023
Mahajanga MG -15.7167 46.3167
Antsiranana MG -12.2787 49.2917
Fianarantsoa MG -21.4536 47.0858
Toliara MG -23.3500 43.6667
Karachi PK 24.8607 67.0011
Lahore PK 31.5204 74.3587
Jaipur IN 26.9124 75.7873
Varanasi IN 25.3176 82.9739
Hyderabad IN 17.3850 78.4867
Chennai IN 13.0827 80.2707
Kochi IN 9.9312 76.2673
Chittagong BD 22.3569 91.7832
Guangzhou CN 23.1291 113.2644
Wuhan CN 30.5928 114.3055
Xi'an CN 34.3416 108.9398
Chongqing CN 29.5630 106.5516
Kunming CN 25.0389 102.7183
Lhasa CN 29.6520 91.1721
Kashgar CN 39.4704 75.9898
Harbin CN 45.8038 126.5350
Busan KR 35.1796 129.0756
Sapporo JP 43.0618 141.3545
Fukuoka JP 33.5904 130.4017
Ho Chi Minh City VN 10.8231 106.6297
Chiang Mai TH 18.7883 98.9853
Medan ID 3.5952 98.6722
Surabaya ID -7.2575 112.7521
Denpasar ID -8.6705 115.2126
Makassar ID -5.1477 119.4327
Jayapura ID -2.5337 140.7181
Kuching MY 1.5535 110.3593
Cebu City PH 10.3157 123.8854
Davao City PH 7.1907 125.4553
Perth AU -31.9523 115.8613
Broome AU -17.9614 122.2359
Darwin AU -12.4634 130.8456
Alice Springs AU -23.6980 133.8807
Adelaide AU -34.9285 138.6007
Brisbane AU -27.4698 153.0251
Cairns AU -16.9186 145.7781
Hobart AU -42.8821 147.3272
Christchurch NZ -43.5321 172.6362
Dunedin NZ -45.8788 170.5028
Queenstown NZ -45.0312 168.6626
Nelson NZ -41.2706 173.2840
Napier NZ -39.4928 176.9120
Rotorua NZ -38.1368 176.2497
McMurdo Station AQ -77.8463 166.6683
Casey Station AQ -66.2823 110.5278
Davis Station AQ -68.5766 77.9674
Mawson Station AQ -67.6027 62.8738
Vostok Station AQ -78.4645 106.8373
Dumont d'Urville Station AQ -66.6628 140.0014
Palmer Station AQ -64.7743 -64.0531
Rothera Station AQ -67.5681 -68.1297
Syowa Station AQ -69.0042 39.5817
Troll Station AQ -72.0114 2.5350
"""

# German names: ICU's German exemplar city names, and exonyms long established in German.
GERMAN = {
    "Addis Ababa": "Addis Abeba", "Algiers": "Algier", "Athens": "Athen",
    "Baghdad": "Bagdad", "Beijing": "Peking", "Belgrade": "Belgrad", "Brussels": "Brüssel",
    "Bucharest": "Bukarest", "Cairo": "Kairo", "Cape Town": "Kapstadt", "Cologne": "Köln",
    "Copenhagen": "Kopenhagen", "Damascus": "Damaskus", "Dar es Salaam": "Daressalam", "Djibouti": "Dschibuti",
    "Geneva": "Genf", "Guatemala City": "Guatemala-Stadt", "Havana": "Havanna", "Ho Chi Minh City": "Ho-Chi-Minh-Stadt",
    "Hong Kong": "Hongkong", "Karachi": "Karatschi", "Kazan": "Kasan", "Khabarovsk": "Chabarowsk",
    "Khartoum": "Khartum", "Kraków": "Krakau", "Krasnoyarsk": "Krasnojarsk",
    "Kuwait City": "Kuwait-Stadt", "Lisbon": "Lissabon", "Luxembourg": "Luxemburg",
    "Marrakesh": "Marrakesch", "Mexico City": "Mexiko-Stadt", "Milan": "Mailand", "Mogadishu": "Mogadischu",
    "Moscow": "Moskau", "Munich": "München", "Muscat": "Maskat", "Naples": "Neapel",
    "North Pole": "Nordpol", "Novosibirsk": "Nowosibirsk", "Panama City": "Panama-Stadt",
    "Petropavlovsk-Kamchatsky": "Petropawlowsk-Kamtschatski", "Prague": "Prag", "Pyongyang": "Pjöngjang",
    "Riyadh": "Riad", "Rome": "Rom", "Saint Petersburg": "Sankt Petersburg", "Seville": "Sevilla",
    "Singapore": "Singapur", "Sochi": "Sotschi", "Taipei": "Taipeh", "Tbilisi": "Tiflis", "Tehran": "Teheran",
    "The Hague": "Den Haag", "Tokyo": "Tokio", "Tripoli": "Tripolis", "Venice": "Venedig", "Vienna": "Wien",
    "Vladivostok": "Wladiwostok", "Volgograd": "Wolgograd",
    "Warsaw": "Warschau", "Yakutsk": "Jakutsk", "Yekaterinburg": "Jekaterinburg",
    "Yerevan": "Eriwan", "Zurich": "Zürich",
}

# Neighbouring regions: each pair is joined by the connection between their two nearest cities.
NEIGHBOURS = [
    ("USA", "Canada"), ("USA", "Central America"), ("USA", "Caribbean"), ("USA", "Hawaii"),
    ("Canada", "Alaska"), ("Canada", "Arctic"), ("Alaska", "Russia"),
    ("Central America", "Caribbean"), ("Central America", "Andes"), ("Caribbean", "Andes"),
    ("Caribbean", "Amazonas"), ("Andes", "Amazonas"), ("Andes", "Patagonia"), ("Andes", "Galapagos"),
    ("Amazonas", "Patagonia"), ("Amazonas", "West Africa"), ("Patagonia", "Antarctica"),
    ("Arctic", "Europe"), ("Europe", "Russia"), ("Europe", "Middle East"), ("Europe", "North Africa"),
    ("Russia", "Middle East"), ("Russia", "East Asia"), ("North Africa", "Middle East"),
    ("North Africa", "West Africa"), ("North Africa", "East Africa"), ("West Africa", "South Africa"),
    ("East Africa", "South Africa"), ("East Africa", "Middle East"), ("South Africa", "Madagascar"),
    ("East Africa", "Madagascar"), ("South Africa", "Antarctica"), ("Middle East", "South Asia"),
    ("South Asia", "East Asia"), ("South Asia", "South East Asia"), ("East Asia", "South East Asia"),
    ("South East Asia", "Australia"), ("Australia", "New Zealand"), ("Australia", "Antarctica"),
    ("New Zealand", "Antarctica"),
]

# Long-haul lines that the player buys with gems; the web reaches every city without them.
GEM_CONNECTIONS = [
    ("New York", "London", 10), ("Los Angeles", "Tokyo", 15), ("Miami", "Madrid", 10),
    ("Cape Town", "Buenos Aires", 10), ("Sydney", "Santiago", 15), ("Dubai", "Singapore", 10),
]

# Countries that the 1:110m polygons do not draw, or draw as part of another country's polygon.
POLYGON_OF = {"HK": "CHN", "SJ": "NOR", "GF": "FRA"}
NOT_DRAWN = {"AD", "AG", "BB", "BH", "CV", "DM", "GD", "KN", "LC", "LI", "MC", "MT", "MV", "SG", "SM", "ST", "VC"}

# Cities on islands or coasts that the 1:110m polygons leave out.
OFF_POLYGON = {"Malabo", "Nassau", "Sitka", "Zanzibar City", "McMurdo Station", "Puerto Ayora",
               "Puerto Baquerizo Moreno", "Puerto Villamil"}

# Places in no country: name to (region, latitude, longitude). They are checked against no polygon or zone.
NO_COUNTRY = {"North Pole": ("Arctic", 90.0, 0.0)}

COUNTRY_TOLERANCE_KM = 40.0   # a city's point may lie this far outside its country's coarse polygon
ZONE_TOLERANCE_KM = 60.0      # and this far from the location that names its time zone
MIN_SPACING_KM = 40.0         # closer cities would cover each other's labels






def read_shp(path):
    """Points as (lon, lat); polygons as lists of rings of (lon, lat)."""
    data = open(path, "rb").read()
    pos = 100
    shapes = []
    while pos < len(data):
        words = struct.unpack_from(">i", data, pos + 4)[0]
        body = pos + 8
        kind = struct.unpack_from("<i", data, body)[0]
        if kind == 1:
            shapes.append(struct.unpack_from("<2d", data, body + 4))
        elif kind == 5:
            num_parts, num_points = struct.unpack_from("<2i", data, body + 36)
            starts = list(struct.unpack_from("<%di" % num_parts, data, body + 44)) + [num_points]
            flat = struct.unpack_from("<%dd" % (2 * num_points), data, body + 44 + 4 * num_parts)
            shapes.append([[(flat[2 * k], flat[2 * k + 1]) for k in range(starts[j], starts[j + 1])]
                           for j in range(num_parts)])
        else:
            shapes.append(None)
        pos = body + words * 2
    return shapes




def km_outside(rings, lat, lon):
    """0 inside the polygon, else the distance to its nearest edge (flat approximation, fine for the check)."""
    inside = False
    nearest = float("inf")
    scale = math.cos(math.radians(lat))
    for ring in rings:
        for (x1, y1), (x2, y2) in zip(ring, ring[1:] + ring[:1]):
            if (y1 > lat) != (y2 > lat) and lon < (x2 - x1) * (lat - y1) / (y2 - y1) + x1:
                inside = not inside
            ax, ay, bx, by = (x1 - lon) * scale, y1 - lat, (x2 - lon) * scale, y2 - lat
            dx, dy = bx - ax, by - ay
            t = 0.0 if dx == dy == 0 else max(0.0, min(1.0, -(ax * dx + ay * dy) / (dx * dx + dy * dy)))
            nearest = min(nearest, math.hypot(ax + t * dx, ay + t * dy))
    return 0.0 if inside else nearest * math.pi / 180 * EARTH_KM


def read_zones(folder):
    """(time-zone location name in ASCII lower case, country) to (lat, lon)."""
    def angle(text, degree_digits):
        sign = -1 if text[0] == "-" else 1
        digits = text[1:]
        value = int(digits[:degree_digits]) + int(digits[degree_digits:degree_digits + 2]) / 60
        if len(digits) > degree_digits + 2:
            value += int(digits[degree_digits + 2:]) / 3600
        return sign * value

    zones = {}
    for name in ("zone.tab", "zone1970.tab"):
        path = os.path.join(folder, name)
        if not os.path.exists(path):
            continue
        for line in open(path, encoding="utf-8"):
            if line.startswith("#"):
                continue
            cells = line.rstrip("\n").split("\t")
            coords = cells[1]
            split = max(coords.rfind("+"), coords.rfind("-"))
            lat_text, lon_text = coords[:split], coords[split:]
            place = cells[2].split("/")[-1].replace("_", " ").lower()
            for country in cells[0].split(","):
                zones[(place, country)] = (angle(lat_text, 2), angle(lon_text, 3))
    return zones


def ascii_fold(text):
    return unicodedata.normalize("NFKD", text).encode("ascii", "ignore").decode("ascii").lower()


def region_of(name, country, lat, lon):
    if name in NO_COUNTRY:
        return NO_COUNTRY[name][0]
    if country == "US" and lon < -150 and lat < 25:
        return "Hawaii"
    if country == "US" and lon < -129 and lat > 51:
        return "Alaska"
    if country == "EC" and lon < -85:
        return "Galapagos"
    for region, countries in COUNTRY_REGIONS.items():
        if country in countries.split():
            return region
    raise Fail("no region for country " + country)


def load_cities(natural_earth):
    places = os.path.join(natural_earth, "naturalearth_cities", "naturalearth_cities")
    cities = []
    for row, point in zip(read_dbf(places + ".dbf"), read_shp(places + ".shp")):
        if row["name"] in NE_PLACES:
            english, country = NE_PLACES[row["name"]]
            cities.append((english or row["name"], country, round(point[1], 4), round(point[0], 4)))
    for line in EXTRA_CITIES.strip().splitlines():
        words = line.split()
        cities.append((" ".join(words[:-3]), words[-3], float(words[-2]), float(words[-1])))
    cities += [(name, "", lat, lon) for name, (_, lat, lon) in NO_COUNTRY.items()]
    return cities


def country_names(iso_codes):
    entries = json.load(open(iso_codes, encoding="utf-8"))["3166-1"]
    return {e["alpha_2"]: (e.get("common_name") or e["name"], e["alpha_3"]) for e in entries}


def check_cities(cities, names, natural_earth, zones):
    countries = os.path.join(natural_earth, "naturalearth_lowres", "naturalearth_lowres")
    polygons = {}
    for row, shape in zip(read_dbf(countries + ".dbf"), read_shp(countries + ".shp")):
        polygons.setdefault(row["iso_a3"], []).extend(shape)
    seen = {}
    reserved = {r[0].lower() for r in REGIONS}
    zone_checked = 0
    for name, country, lat, lon in cities:
        if any(c in name for c in ",:\"") or name != name.strip() or name == "OUT" or "\\n" in name:
            raise Fail("name does not suit the sheets: " + name)
        if name.lower() in seen or name.lower() in reserved:
            raise Fail("name used twice: " + name)
        seen[name.lower()] = (lat, lon)
        if name in NO_COUNTRY:
            if not (-90 <= lat <= 90 and -180 <= lon <= 180):
                raise Fail("coordinates out of range: " + name)
            continue
        if country not in names or any(c in names[country][0] for c in ",:\""):
            raise Fail("country %s of %s has no name that suits the sheets" % (country, name))
        if not (-90 < lat < 90 and -180 <= lon <= 180):
            raise Fail("coordinates out of range: " + name)
        if country not in NOT_DRAWN and name not in OFF_POLYGON:
            polygon = polygons.get(POLYGON_OF.get(country, names[country][1]))
            if polygon is None:
                raise Fail("no polygon for " + country)
            off = km_outside(polygon, lat, lon)
            if off > COUNTRY_TOLERANCE_KM:
                raise Fail("%s lies %.0f km outside %s" % (name, off, names[country][0]))
        zone = zones.get((ascii_fold(name), country))
        if zone:
            zone_checked += 1
            off = distance_km((lat, lon), zone)
            if off > ZONE_TOLERANCE_KM:
                raise Fail("%s lies %.0f km from its time zone's location" % (name, off))
    for i, a in enumerate(cities):
        for b in cities[i + 1:]:
            if distance_km(a[2:], b[2:]) < MIN_SPACING_KM:
                raise Fail("%s and %s are too close" % (a[0], b[0]))
    return zone_checked


def unit_vector(city):
    lat, lon = math.radians(city[2]), math.radians(city[3])
    return (math.cos(lat) * math.cos(lon), math.cos(lat) * math.sin(lon), math.sin(lat))


def gabriel_edges(members):
    """Pairs with no third city inside the sphere on their chord as diameter: near neighbours, few crossings."""
    points = [unit_vector(c) for c in members]

    def d2(i, j):
        return sum((p - q) ** 2 for p, q in zip(points[i], points[j]))

    edges = []
    for i in range(len(members)):
        for j in range(i + 1, len(members)):
            if all(d2(i, k) + d2(j, k) >= d2(i, j) for k in range(len(members)) if k not in (i, j)):
                edges.append((members[i][0], members[j][0], 0))
    return edges


def make_connections(cities, region_by_city):
    by_region = {r[0]: [c for c in cities if region_by_city[c[0]] == r[0]] for r in REGIONS}
    edges = []
    for members in by_region.values():
        edges.extend(gabriel_edges(members))
    for a, b in NEIGHBOURS:
        pair = min(((x, y) for x in by_region[a] for y in by_region[b]), key=lambda p: distance_km(p[0][2:], p[1][2:]))
        edges.append((pair[0][0], pair[1][0], 0))
    edges.extend(GEM_CONNECTIONS)
    return edges


def unreachable(cities, edges):
    links = {c[0]: [] for c in cities}
    for a, b, _ in edges:
        links[a].append(b)
        links[b].append(a)
    reached = {START_CITY}
    queue = [START_CITY]
    for city in queue:
        for other in links[city]:
            if other not in reached:
                reached.add(other)
                queue.append(other)
    return [c[0] for c in cities if c[0] not in reached]




def in_place(rows, stale, fresh):
    """The sheet's rows with each fresh row where its key stood and the new ones after the last of those, so
    that the rows other tools put among the names stay where they are."""
    by_key = {row[0]: row for row in fresh}
    out = []
    last = None
    for row in rows:
        if row and row[0] in by_key:
            out.append(by_key.pop(row[0]))
            last = len(out)
        elif row and row[0] not in stale:
            out.append(row)
    at = len(out) if last is None else last
    return out[:at] + list(by_key.values()) + out[at:]


def old_keys():
    """Names written by an earlier run, so that a renamed or dropped city leaves no stale translation."""
    keys = set()
    for sheet in ("cities.csv", "regions.csv"):
        path = os.path.join(DATA, sheet)
        if os.path.exists(path):
            keys.update(row[0] for row in list(csv.reader(open(path, encoding="utf-8")))[1:] if row)
    return keys


def earlier_cities():
    """The cities sheet as an earlier run and the later tools left it."""
    path = os.path.join(DATA, "cities.csv")
    if not os.path.exists(path):
        return []
    return [row for row in list(csv.reader(open(path, encoding="utf-8")))[1:] if len(row) > 8]


def baked_altitudes():
    """Each city's altitude as tools/content/bake_globe wrote it from the land, by position: a city that is
    new or has moved stands at 0 until the next bake, a renamed one keeps its altitude."""
    return {row[8]: row[3] for row in earlier_cities()}


def question_rounds():
    """Each city's rounds as tools/content/make_questions.py counted them from its sheet; 2 for a new city."""
    return {row[0]: row[4] for row in earlier_cities()}


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--natural-earth", default="/tmp/gpd/usr/lib/python3/dist-packages/geopandas/datasets")
    parser.add_argument("--iso-codes", default="/usr/share/iso-codes/json/iso_3166-1.json")
    parser.add_argument("--zones", default="/usr/share/zoneinfo")
    args = parser.parse_args()

    names = country_names(args.iso_codes)
    cities = load_cities(args.natural_earth)
    zone_checked = check_cities(cities, names, args.natural_earth, read_zones(args.zones))
    region_by_city = {c[0]: region_of(*c) for c in cities}
    order = {r[0]: i for i, r in enumerate(REGIONS)}
    cities.sort(key=lambda c: (order[region_by_city[c[0]]], c[0]))
    empty = [r[0] for r in REGIONS if r[0] not in region_by_city.values()]
    if empty:
        raise Fail("regions without a city: " + ", ".join(empty))
    if region_by_city.get(START_CITY) != "USA":
        raise Fail(START_CITY + " must be a city of USA")

    edges = make_connections(cities, region_by_city)
    if unreachable(cities, [e for e in edges if e[2] == 0]):
        raise Fail("not reachable from %s: %s" % (START_CITY, ", ".join(unreachable(cities, edges))))
    location = {c[0]: c[2:] for c in cities}

    regions_rows = [["name", "characters", "continent"]] + [[r[0], r[3], r[2]] for r in REGIONS]
    city_rows = [["name", "region", "code", "altitude", "rounds", "", "", "country", "gps"]]
    altitudes = baked_altitudes()
    rounds = question_rounds()
    gps = {c[0]: "%.4f %.4f" % (c[2], c[3]) for c in cities}
    city_rows += [[c[0], region_by_city[c[0]], c[1], altitudes.get(gps[c[0]], 0), rounds.get(c[0], 2), "", "",
                   names[c[1]][0] if c[1] else "", gps[c[0]]] for c in cities]
    unbaked = [c[0] for c in cities if gps[c[0]] not in altitudes]
    if unbaked:
        print("%d cities without an altitude from the land: run tools/content/bake_globe" % len(unbaked))
    connection_rows = [["city1", "city2", "km", "gems"]]
    connection_rows += [[a, b, round(distance_km(location[a], location[b])), gems or ""] for a, b, gems in edges]

    translation_path = os.path.join(DATA, "translation.csv")
    translation = list(csv.reader(open(translation_path, encoding="utf-8")))
    generated = {c[0] for c in cities} | {r[0] for r in REGIONS}
    stale = old_keys() | generated
    kept = [row for row in translation[1:] if row and row[0] not in stale]
    clash = [row[0] for row in kept if row[0].lower() in {g.lower() for g in generated}]
    if clash:
        raise Fail("translation keys already used: " + ", ".join(clash))
    names_rows = [[r[0], r[0], r[1]] for r in REGIONS] + [[c[0], c[0], GERMAN.get(c[0], c[0])] for c in cities]
    translation_rows = [translation[0]] + in_place(translation[1:], stale, names_rows)

    for sheet, rows in (("regions.csv", regions_rows), ("cities.csv", city_rows),
                        ("connections.csv", connection_rows), ("translation.csv", translation_rows)):
        with open(os.path.join(DATA, sheet), "w", encoding="utf-8", newline="") as out:
            out.write(csv_text(rows))
    print("%d cities (%d checked against time zones), %d connections, %d regions"
          % (len(cities), zone_checked, len(edges), len(REGIONS)))


if __name__ == "__main__":
    try:
        main()
    except Fail as failure:
        sys.exit("make_world_sheets: " + str(failure))
