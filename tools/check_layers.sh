#!/usr/bin/env bash
# Checks that the source folders are layers: a file includes headers of its
# own folder or of lower ones only, and the widget-free folders include no
# Qt Widgets header. Prints every offending include; exit 1 if there is one.
set -euo pipefail
src=${1:-$(cd "$(dirname "$0")/../src" && pwd)}
layers=(util platform storage sound catalogue schedule controls presentation online app)
declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done
rank[webview]=${rank[presentation]}
rank[statistics]=${rank[presentation]}
widget_free=" util storage sound catalogue schedule "
widgets='^(QWidget|QApplication|QDialog|QMainWindow|QLabel|QPushButton|QAbstractButton|QCheckBox|QLineEdit|QLayout|QBoxLayout|QVBoxLayout|QHBoxLayout|QGridLayout|QMessageBox|QMenu|QAction|QSystemTrayIcon|QTreeWidget|QTabWidget|QGroupBox|QFrame|QScrollArea|QStyle|QToolButton|QComboBox|QFileDialog|QtWidgets)$'
bad=0
while IFS= read -r file; do
  rel=${file#"$src"/}
  folder=${rel%%/*}
  [ -n "${rank[$folder]+x}" ] || continue
  while IFS= read -r line; do
    if [[ $line =~ ^#include\ \"([a-z]+)/ ]]; then
      inc=${BASH_REMATCH[1]}
      if [ -n "${rank[$inc]+x}" ] && ((rank[$inc] > rank[$folder])); then
        echo "$rel: includes $inc/ above its layer: $line"
        bad=1
      fi
    elif [[ $widget_free == *" $folder "* && $line =~ ^#include\ \<([A-Za-z]+)\> ]]; then
      if [[ ${BASH_REMATCH[1]} =~ $widgets ]]; then
        echo "$rel: widget header in a widget-free folder: $line"
        bad=1
      fi
    fi
  done < <(grep -E '^#include' "$file")
done < <(find "$src" -name '*.h' -o -name '*.cpp' | sort)
exit $bad
