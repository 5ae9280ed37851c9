#!/usr/bin/env python3
"""Writes an OpenAPI description (YAML) as JSON, for the tests that read it."""
import json
import sys

import yaml

with open(sys.argv[1], encoding="utf-8") as f:
    dados = yaml.safe_load(f)
with open(sys.argv[2], "w", encoding="utf-8") as f:
    json.dump(dados, f, ensure_ascii=False)
