// The benchmarks reach the main window's grid operations through the same
// friend the tests use.
#pragma once

#include "app/noteloom_frame.h"

struct GuiTestAccess {
  static MappingTable& Table(noteloomFrame& f) { return f.document.Table(); }
  static wxGrid* Grid(noteloomFrame& f) { return f.grid; }
  static void RebuildGrid(noteloomFrame& f) { f.RebuildGrid(); }
  static bool LoadMappingFile(noteloomFrame& f, const wxString& path) {
    return f.LoadMappingFile(path);
  }
  static void InsertGridRow(noteloomFrame& f, int index) { f.InsertGridRow(index); }
  static void ApplyControl(noteloomFrame& f, int32_t channel, int32_t note, int32_t mode) {
    f.ApplyControl(channel, note, mode);
  }
};
