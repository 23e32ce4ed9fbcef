#!/usr/bin/env python3
"""Writes the developer scene content/scenes/dev/Developer.json, which only developer runs load (after
"Main"): the auto-play bot with the pace it plays at, and the soak run that drives it under --autoplay.
"""
import json
import pathlib

CONTENT = pathlib.Path(__file__).resolve().parents[2] / "content"

# The bot earns coins up to a few fares before it travels, pauses a second between board decisions and
# gives one wrong answer per card, so the soak run sees both answer paths.
AUTOPLAY = {
    "type": "AutoPlay",
    "preferredMoney": 600,
    "pauseInCity": 1.0,
    "maxWrongGuesses": 1,
    "unlockCityAsLastResort": True,
}


def scene():
    return {
        "scene": "Developer",
        "objects": [
            {"name": "AutoPlay", "components": [AUTOPLAY]},
            # Idle unless the host was started with --autoplay.
            {"name": "SoakRun", "components": [{"type": "SoakRun"}]},
        ],
    }


def main():
    path = CONTENT / "scenes" / "dev" / "Developer.json"
    path.write_text(json.dumps(scene(), indent=2) + "\n")


if __name__ == "__main__":
    main()
