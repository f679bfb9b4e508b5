#!/usr/bin/env bash
# Draws docs/architecture.svg from its text source docs/architecture.dot (Graphviz).
set -euo pipefail
cd "$(dirname "$0")/.."
dot -Tsvg docs/architecture.dot -o docs/architecture.svg
echo "Wrote docs/architecture.svg"
