// Filling the main window's grid with 500 rows, beside the floor: a plain
// wxGrid filled with the same 500 x 4 cells (texts and background colours)
// in one batch. Opening a 500-row file as the user sees it (parse, read,
// fill the grid, redraw), beside the floor: pugixml's load_file of the same
// file plus that plain batched fill. Binding a bank of 500 rows, taking it
// back, and pasting 500 rows, each through the session and the real window,
// beside showing and drawing the whole grid anew once. Needs a display (run.sh starts a
// virtual one).
#include "gui_bench_access.h"

#include "file/mapping_reader.h"
#include "file/mapping_writer.h"
#include "session/slot_view.h"
#include "ui/asking.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/init.h>
#include <wx/listbox.h>
#include <wx/modalhook.h>
#include <wx/utils.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

// Last: Xlib's macros would clash with the headers above.
#include <X11/Xlib.h>

namespace {

using A = GuiTestAccess;

void Pump() {
  wxTheApp->Yield(true);
  wxTheApp->ProcessIdle();
}

// Pump, then wait until the X server has carried out every drawing request
// sent so far: what the user sees is complete.
void PumpAndDraw() {
  Pump();
  XSync(wxGetX11Display(), False);
}

// 500 rows of every kind, as a large mapping file gives them.
MappingTable FullTable() {
  MappingTable table;
  for (int i = 0; i < MappingTable::kCapacity; ++i) {
    MappingSlot& s = table[i];
    s.channel = i / 128;
    s.note = i % 128;
    s.kind = i % 7 == 0 ? ControlKind::Fader : (i % 11 == 0 ? ControlKind::Encoder : ControlKind::Button);
    s.mode = s.kind == ControlKind::Fader     ? MessageMode::Fader
             : s.kind == ControlKind::Encoder ? MessageMode::Encoder
                                              : static_cast<MessageMode>(i % 3);
    s.action = s.kind == ControlKind::Fader ? "FADER_PLAYBACK_" + std::to_string(i % 7 + 1)
                                            : "BUTTON_GO " + std::to_string(i % 30 + 1);
    s.in_use = true;
  }
  table.SortTable();
  return table;
}

// The 500 rows of FullTable, saved by the editor into a file of its own
// for the whole run.
class FullFile {
 public:
  FullFile() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/noteloom-open-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) std::abort();
    folder_ = name.data();
    path_ = folder_ + "/full.vtmidi";
    if (!SaveMappingFile(FullTable(), path_).ok) std::abort();
  }
  ~FullFile() {
    std::remove(path_.c_str());
    ::rmdir(folder_.c_str());
  }
  const std::string& path() const { return path_; }

 private:
  std::string folder_;
  std::string path_;
};

const FullFile& SharedFile() {
  static const FullFile file;
  return file;
}

// The open benchmarks run a fixed number of iterations per repetition:
// repetitions in random order must all have the same count.

// The whole of "Load" after the file dialog: parse, read into the table,
// fill the grid, redraw.
void BM_Open500RowFile(benchmark::State& state) {
  auto* frame = new noteloomFrame(nullptr);
  frame->Show(true);
  const wxString path = wxString::FromUTF8(SharedFile().path().c_str());
  Pump();
  for (auto _ : state) {
    // Loading fills the grid too.
    if (!A::LoadMappingFile(*frame, path)) state.SkipWithError("load failed");
    PumpAndDraw();  // the redraw included
  }
  state.counters["rows"] = A::Grid(*frame)->GetNumberRows();
  frame->Destroy();
  Pump();
}
BENCHMARK(BM_Open500RowFile)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// The floor: pugixml's load_file of the same file, then the plain batched
// fill of the same cells (as BM_PlainGridFill500), taken from the rows the
// editor reads from that file.
void BM_Open500RowFileFloor(benchmark::State& state) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "plain", wxDefaultPosition, wxSize(812, 350));
  auto* grid = new wxGrid(frame, wxID_ANY);
  grid->CreateGrid(0, 4);
  frame->Show(true);
  const std::string path = SharedFile().path();
  auto table = std::make_unique<MappingTable>();
  {
    pugi::xml_document doc;
    if (!ParseMappingFile(path, doc).ok) std::abort();
    ReadMappingDocument(doc, *table);
  }
  Pump();
  for (auto _ : state) {
    pugi::xml_document doc;
    if (!doc.load_file(path.c_str(), pugi::parse_default, pugi::encoding_auto)) {
      state.SkipWithError("load_file failed");
    }
    benchmark::DoNotOptimize(doc);
    grid->BeginBatch();
    if (grid->GetNumberRows() > 0) grid->DeleteRows(0, grid->GetNumberRows());
    grid->AppendRows(MappingTable::kCapacity);
    for (int row = 0; row < MappingTable::kCapacity; ++row) {
      const KindStyle style = SlotKindStyle((*table)[row].kind);
      const wxColour colour(style.red, style.green, style.blue);
      for (int col = 0; col < 4; ++col) {
        grid->SetCellValue(row, col, SlotCellText((*table)[row], col));
        grid->SetCellBackgroundColour(row, col, colour);
      }
    }
    grid->EndBatch();
    PumpAndDraw();
  }
  frame->Destroy();
  Pump();
}
BENCHMARK(BM_Open500RowFileFloor)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

void BM_RebuildGrid500(benchmark::State& state) {
  auto* frame = new noteloomFrame(nullptr);
  frame->Show(true);
  A::TakeRows(*frame, FullTable());
  Pump();
  for (auto _ : state) {
    A::RebuildGrid(*frame);
    Pump();  // includes the redraw that follows
  }
  state.counters["rows"] = A::Grid(*frame)->GetNumberRows();
  frame->Destroy();
  Pump();
}
BENCHMARK(BM_RebuildGrid500)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The floor: the same cells into a plain grid of the same columns, one
// batch, no sizing.
void BM_PlainGridFill500(benchmark::State& state) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "plain", wxDefaultPosition, wxSize(812, 350));
  auto* grid = new wxGrid(frame, wxID_ANY);
  grid->CreateGrid(0, 4);
  frame->Show(true);
  const MappingTable table = FullTable();
  Pump();
  for (auto _ : state) {
    grid->BeginBatch();
    if (grid->GetNumberRows() > 0) grid->DeleteRows(0, grid->GetNumberRows());
    grid->AppendRows(MappingTable::kCapacity);
    for (int row = 0; row < MappingTable::kCapacity; ++row) {
      const KindStyle style = SlotKindStyle(table[row].kind);
      const wxColour colour(style.red, style.green, style.blue);
      for (int col = 0; col < 4; ++col) {
        grid->SetCellValue(row, col, SlotCellText(table[row], col));
        grid->SetCellBackgroundColour(row, col, colour);
      }
    }
    grid->EndBatch();
    Pump();
  }
  frame->Destroy();
  Pump();
}
BENCHMARK(BM_PlainGridFill500)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// ---- Banks of 500 rows ----------------------------------------------------------

// Pumps, then has the window paint what waits at once (GTK would paint at
// its next frame, which a pump may or may not reach) and waits until the X
// server has drawn it: the user sees the result.
void DrawNow(wxWindow& window) {
  Pump();
  window.Update();
  XSync(wxGetX11Display(), False);
}

// The yardstick of the banks: the whole grid of 500 rows shown anew, as
// after a load, and drawn.
void BM_RedrawWholeGrid500(benchmark::State& state) {
  auto* frame = new noteloomFrame(nullptr);
  frame->Show(true);
  A::TakeRows(*frame, FullTable());
  DrawNow(*frame);
  for (auto _ : state) {
    A::RebuildGrid(*frame);
    DrawNow(*frame);
  }
  frame->Destroy();
  Pump();
}
BENCHMARK(BM_RedrawWholeGrid500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// 500 buttons, none of them bound to anything but BUTTON_DBO.
MappingTable ButtonTable() {
  MappingTable table;
  for (int i = 0; i < MappingTable::kCapacity; ++i) {
    MappingSlot& s = table[i];
    s.channel = i / 128;
    s.note = i % 128;
    s.kind = ControlKind::Button;
    s.mode = MessageMode::PressNote;
    s.action = "BUTTON_DBO";
    s.in_use = true;
  }
  return table;
}

// Plays the user in the action chooser: it picks action at once, as a
// click on it and "Ok" do, without showing the dialog. Given a benchmark's
// state whose timing was paused, it resumes it as the chooser opens: what
// follows the choice is timed, not the making of the dialog.
class ChooserPicks : public wxModalDialogHook {
 public:
  explicit ChooserPicks(const wxString& action, benchmark::State* resume = nullptr)
      : action_(action), resume_(resume) {
    Register();
  }
  ~ChooserPicks() override { Unregister(); }

 protected:
  int Enter(wxDialog* dialog) override {
    if (resume_ != nullptr) resume_->ResumeTiming();
    auto* chooser = dynamic_cast<DialogActions*>(dialog);
    if (chooser == nullptr) return wxID_CANCEL;
    chooser->InitDialog();
    // Chosen as with a key that moves through the list, then the selection.
    wxListBox* list = A::ActionList(*chooser);
    const int index = list->FindString(action_, /*caseSensitive=*/true);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_DOWN;
    list->GetEventHandler()->ProcessEvent(key);
    list->SetSelection(index);
    wxCommandEvent event(wxEVT_LISTBOX, list->GetId());
    event.SetInt(index);
    list->GetEventHandler()->ProcessEvent(event);
    return wxID_OK;
  }
  void Exit(wxDialog*) override {}

 private:
  wxString action_;
  benchmark::State* resume_;
};

// The window holding 500 buttons, all selected.
noteloomFrame* BankFrame() {
  auto* frame = new noteloomFrame(nullptr);
  frame->Show(true);
  A::TakeRows(*frame, ButtonTable());
  A::Session(*frame).SelectAll();
  DrawNow(*frame);
  return frame;
}

// "SetAction" on 500 selected rows, an action of no number chosen, so that
// every row changes: from the choice on, the step, the grid and the
// selection shown anew, drawn. The chooser's making is left out: it is the
// same for one row (BM_BindBank500WithChooser times it too). Undone
// between rounds, which selects the bank again.
void BindBank500(benchmark::State& state, bool with_chooser) {
  noteloomFrame* frame = BankFrame();
  EditorSession& session = A::Session(*frame);
  ChooserPicks picks("BUTTON_CLEAR", with_chooser ? nullptr : &state);
  for (auto _ : state) {
    if (!with_chooser) state.PauseTiming();
    ChooseAction(frame, session);
    DrawNow(*frame);
    state.PauseTiming();
    if (session.Table()[499].action != "BUTTON_CLEAR") state.SkipWithError("not bound");
    session.Undo();
    DrawNow(*frame);
    state.ResumeTiming();
  }
  frame->Destroy();
  Pump();
}
void BM_BindBank500(benchmark::State& state) { BindBank500(state, false); }
BENCHMARK(BM_BindBank500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
void BM_BindBank500WithChooser(benchmark::State& state) { BindBank500(state, true); }
BENCHMARK(BM_BindBank500WithChooser)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// "Undo" of that bank: the 500 rows back, shown and selected anew, drawn.
void BM_UndoBank500(benchmark::State& state) {
  noteloomFrame* frame = BankFrame();
  EditorSession& session = A::Session(*frame);
  ChooserPicks picks("BUTTON_CLEAR");
  for (auto _ : state) {
    state.PauseTiming();
    ChooseAction(frame, session);
    DrawNow(*frame);
    state.ResumeTiming();
    session.Undo();
    DrawNow(*frame);
    state.PauseTiming();
    if (session.Table()[499].action != "BUTTON_DBO") state.SkipWithError("not undone");
    state.ResumeTiming();
  }
  frame->Destroy();
  Pump();
}
BENCHMARK(BM_UndoBank500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// "Paste" of 500 rows copied from a full table into an empty one: read
// with the file's rules, one step, shown and selected, drawn.
void BM_Paste500(benchmark::State& state) {
  noteloomFrame* frame = BankFrame();
  EditorSession& session = A::Session(*frame);
  const wxString text = session.CopySelectedRows();
  const MappingTable empty;
  for (auto _ : state) {
    state.PauseTiming();
    A::TakeRows(*frame, empty);
    DrawNow(*frame);
    state.ResumeTiming();
    session.Paste(text);
    DrawNow(*frame);
    state.PauseTiming();
    if (session.Table().UsedCount() != MappingTable::kCapacity) state.SkipWithError("not pasted");
    state.ResumeTiming();
  }
  frame->Destroy();
  Pump();
}
BENCHMARK(BM_Paste500)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// One learned row entering a grid that already holds 499: insert, size,
// lay out (then taken out again for the next round).
void BM_InsertGridRowInto499(benchmark::State& state) {
  auto* frame = new noteloomFrame(nullptr);
  frame->Show(true);
  MappingTable table = FullTable();
  const MappingSlot learned = table[250];
  table.RemoveSlot(250);
  A::TakeRows(*frame, table);
  Pump();
  for (auto _ : state) {
    A::ApplyControl(*frame, learned.channel, learned.note, learned.mode);
    Pump();
    state.PauseTiming();
    A::SelectSlot(*frame, 250);
    A::DeleteSelectedRow(*frame);
    state.ResumeTiming();
  }
  frame->Destroy();
  Pump();
}
BENCHMARK(BM_InsertGridRowInto499)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// A grid filled the first way: one row at a time into a plain grid, the
// whole grid sized by the toolkit and the window laid out after each. Kept
// to show what reading the table instead saves.
void BM_RebuildRowByRow500(benchmark::State& state) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, "plain", wxDefaultPosition, wxSize(812, 350));
  auto* grid = new wxGrid(frame, wxID_ANY);
  grid->CreateGrid(0, 4);
  frame->Show(true);
  const MappingTable table = FullTable();
  Pump();
  for (auto _ : state) {
    if (grid->GetNumberRows() > 0) grid->DeleteRows(0, grid->GetNumberRows());
    for (int i = 0; i < MappingTable::kCapacity; ++i) {
      grid->InsertRows(i, 1);
      const KindStyle style = SlotKindStyle(table[i].kind);
      for (int col = 0; col < 4; ++col) {
        grid->SetCellValue(i, col, SlotCellText(table[i], col));
        grid->SetCellBackgroundColour(i, col, wxColour(style.red, style.green, style.blue));
      }
      grid->AutoSize();
      frame->Layout();
    }
    Pump();
  }
  frame->Destroy();
  Pump();
}
BENCHMARK(BM_RebuildRowByRow500)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) return 2;
  wxTheApp->CallOnInit();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return 0;
}
