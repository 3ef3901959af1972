#!/usr/bin/env python3
"""Writes a product list as a Spanish spreadsheet saves it: ";" between fields, decimal
comma, UTF-8, a header; references, descriptions with accents and the odd quote or
semicolon (so quoted), costs from cents to thousands, and every third row a VAT of its own.
The same count always gives the same bytes.

Usage: make_list.py ROWS PATH
"""

import random
import sys

WORDS = ["silla", "mesa", "lámpara", "cojín", "estantería", "armario", "sofá", "baúl",
         "espejo", "alfombra", "pino", "roble", "nogal", "latón", "cerámica", "algodón",
         "lino", "acero", "niño", "pequeño", "grande", "años", "diseño", "jardín"]
VAT = ["4", "10", "21"]


def row(number, rng):
    words = rng.sample(WORDS, 3)
    description = " ".join(words).capitalize()
    if number % 7 == 0:
        description = f'{description} "edición {number % 100}"'
    if number % 11 == 0:
        description += "; pack de 2"
    if '"' in description or ";" in description:
        description = '"' + description.replace('"', '""') + '"'
    cents = rng.randrange(1, 500_000)
    cost = f"{cents // 100},{cents % 100:02d}"
    vat = VAT[number // 3 % 3] if number % 3 == 0 else ""
    return f"REF-{number:07d};{description};{cost};{vat}\n"


def main():
    count, path = int(sys.argv[1]), sys.argv[2]
    rng = random.Random(20261215)
    with open(path, "w", encoding="utf-8", newline="") as out:
        out.write("referencia;descripción;coste;iva\n")
        block = []
        for number in range(1, count + 1):
            block.append(row(number, rng))
            if len(block) == 10_000:
                out.write("".join(block))
                block.clear()
        out.write("".join(block))


if __name__ == "__main__":
    main()
