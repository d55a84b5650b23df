#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The teacher's guide as one HTML page for the Windows folder, where a
double click opens it in the browser. Usage: guide.py GUIDE.md OUT.html"""

import sys

import markdown

source, out = sys.argv[1], sys.argv[2]
with open(source, encoding="utf-8") as f:
    text = f.read()
body = markdown.markdown(text, extensions=["tables", "fenced_code"])
title = next((line[2:].strip() for line in text.splitlines() if line.startswith("# ")), "itogtest")
page = ("<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\"><title>%s</title>\n"
        "<style>body{font-family:sans-serif;max-width:50em;margin:2em auto;line-height:1.45}"
        "img{max-width:100%%}code,pre{background:#f3f3f3}td,th{border:1px solid #ccc;padding:.2em .5em}"
        "table{border-collapse:collapse}</style></head><body>\n%s\n</body></html>\n") % (title, body)
with open(out, "w", encoding="utf-8", newline="\r\n") as f:
    f.write(page)
