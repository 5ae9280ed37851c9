#!/usr/bin/env bash
# Rewrites the golden files of the print tests (tests/fiscal/print/goldens: the receipts' bytes and
# texts, one page picture per DANFE layout) from the current build. Run it after a deliberate
# change of a layout, look at what changed (git diff, the pictures) and commit the files with the
# change; the tests themselves never write them.
#   BUILD_DIR=build bash scripts/atualizar-goldens.sh
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${BUILD_DIR:-build}"
cmake --build "$BUILD_DIR" -j4 --target test_fiscal_print
QT_QPA_PLATFORM=offscreen FISC_GRAVAR_GOLDENS=1 "$BUILD_DIR/bin/test_fiscal_print"
git status --short tests/fiscal/print/goldens
