#!/usr/bin/env bash
# Drive C: of random forum logs for the scanner table: scan_texts SEED.
exec "$VAR_SCAN_TEXTS" "$C" "$1"
