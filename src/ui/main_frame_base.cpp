#include "ui/main_frame_base.h"

#include "ui/recent_menu.h"
#include "ui/spacer_panel.h"
#include "ui/toolkit_workarounds.h"

#include <wx/sizer.h>

MainFrame::MainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
                     const wxSize& size, long style)
    : wxFrame(parent, id, title, pos, size, style) {
  SetSizeHints(wxSize(kMinWidth, kMinHeight), wxDefaultSize);
  ShowAtOnce(*this);

  // Each menu opens with Alt and its underlined letter, and each item of
  // an open menu with its own; no two items of one menu share one.
  // The file commands and Exit have the accelerators every editor has; the
  // toolkit shows them as the platform does.
  menu_bar = new wxMenuBar(0);
  main_menu = new wxMenu();
  const auto add_item = [this](int id, const wxString& label,
                               const wxString& help = wxEmptyString) {
    main_menu->Append(new wxMenuItem(main_menu, id, label, help, wxITEM_NORMAL));
  };
  add_item(kMenuNew, "&New\tCtrl+N");
  add_item(kMenuLoad, "&Load\tCtrl+O", "Load midi file to edit");
  add_item(kMenuSaveAs, "Save &as\tCtrl+Shift+S");
  add_item(kMenuSave, "&Save\tCtrl+S");
  recent_menu = new wxMenu();
  clear_recent_item = recent_menu->Append(kMenuClearRecent, "&Clear");
  clear_recent_item->Enable(false);
  main_menu->AppendSubMenu(recent_menu, "Open &Recent");
  // The sheet of the mapping: printed, or written as an HTML page. A build
  // of the toolkit without printing has the export only.
#if wxUSE_PRINTING_ARCHITECTURE && wxUSE_HTML
  add_item(kMenuPrint, wxString::FromUTF8("&Print…\tCtrl+P"));
  add_item(kMenuPrintPreview, "Print Pre&view");
#endif
  add_item(kMenuExportSheet, wxString::FromUTF8("&Export Sheet…"));
  main_menu->AppendSeparator();
  add_item(kMenuRefreshMidi, "Refresh &Midi");
  add_item(kMenuSimulateKey, "Simulate &Key");
  main_menu->AppendSeparator();
  add_item(kMenuAbout, "A&bout");
  add_item(kMenuExit, "E&xit\tCtrl+Q");
  menu_bar->Append(main_menu, "&Main");
  // Edit: Undo and Redo; the labels say what they would take back or do
  // again. Ctrl+Shift+Z does Redo too. Then the selected rows through the
  // clipboard, and the selection.
  edit_menu = new wxMenu();
  undo_item = edit_menu->Append(kMenuUndo, "&Undo\tCtrl+Z");
  redo_item = edit_menu->Append(kMenuRedo, "&Redo\tCtrl+Y");
  undo_item->Enable(false);
  redo_item->Enable(false);
  edit_menu->AppendSeparator();
  cut_item = edit_menu->Append(kMenuCut, "Cu&t\tCtrl+X");
  copy_item = edit_menu->Append(kMenuCopy, "&Copy\tCtrl+C");
  edit_menu->Append(kMenuPaste, "&Paste\tCtrl+V");
  cut_item->Enable(false);
  copy_item->Enable(false);
  edit_menu->AppendSeparator();
  edit_menu->Append(kMenuSelectAll, "Select &All\tCtrl+A");
  edit_menu->Append(kMenuSelectUnbound, "Select Un&bound Rows");
  edit_menu->Append(kMenuSelectDoubled, "Select &Doubled Rows");
  edit_menu->AppendSeparator();
  edit_menu->Append(kMenuMakeEncoder, "Make &Encoder");
  edit_menu->Append(kMenuMakeFader, "Make &Fader");
  menu_bar->Append(edit_menu, "&Edit");
  // Controller: how what is learned is bound, and a known controller's
  // rows from its profile.
  controller_menu = new wxMenu();
  learn_in_series_item =
      controller_menu->AppendCheckItem(kMenuLearnInSeries, "&Learn in Series\tCtrl+L");
  controller_menu->Append(kMenuImportProfile, wxString::FromUTF8("&Import Profile…\tCtrl+I"));
  // On at every start: a control played that is not in the table becomes
  // a row. Off, the controls only find their rows.
  learn_new_controls_item = controller_menu->AppendCheckItem(kMenuLearnNewControls, "Learn &New Controls");
  learn_new_controls_item->Check(true);
  menu_bar->Append(controller_menu, "&Controller");
  SetMenuBar(menu_bar);
  wxAcceleratorEntry redo_keys[] = {{wxACCEL_CTRL | wxACCEL_SHIFT, 'Z', kMenuRedo}};
  SetAcceleratorTable(wxAcceleratorTable(1, redo_keys));

#ifdef __WXMSW__
  // Windows expects one panel as the frame's only child: it paints the
  // background between the controls, repaints what a change of the layout
  // uncovers, and leads Tab from control to control. The controls and
  // sizers are the same.
  content_panel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  wxWindow* const host = content_panel;
#else
  wxWindow* const host = this;
#endif

  auto* root_sizer = new wxBoxSizer(wxVERTICAL);

  // Top row: the MIDI port choice and a spacer panel.
  auto* top_row = new wxBoxSizer(wxHORIZONTAL);
  port_choice = new wxChoice(host, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, nullptr, 0);
  port_choice->SetMinSize(wxSize(250, -1));
  // The drop-down list keeps its natural height, centred in its row: the
  // row is as tall as the list, and stretched to a taller row the list
  // became a tall button (on Windows, a black strip showed under it). It is
  // as wide as its longest port name: a share of the window's width would
  // make the window's minimum width that many times the list's.
  top_row->Add(port_choice, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  top_spacer = new SpacerPanel(host);
  top_row->Add(top_spacer, 1, wxALL | wxEXPAND, 5);
  root_sizer->Add(top_row, 0, wxEXPAND, 5);

  // Main row: the grid, which takes the window's width and height beyond
  // what the controls need, then the detail pane and the detection mode
  // box at the width they need, beside it. Tab goes through the controls
  // in the order they are made: the port list, the grid, "Delete",
  // "SetAction", the detection mode.
  auto* main_row = new wxBoxSizer(wxHORIZONTAL);
  grid = new wxGrid(host, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
  // Whole rows are selected, never single cells.
  grid->CreateGrid(1, 4, wxGrid::wxGridSelectRows);
  grid->EnableEditing(false);
  grid->EnableGridLines(true);
  grid->EnableDragGridSize(false);
  grid->SetMargins(0, 0);
  grid->SetColSize(0, 50);
  grid->SetColSize(1, 50);
  grid->SetColSize(2, 200);
  grid->SetColSize(3, 20);
  grid->EnableDragColMove(true);
  grid->EnableDragColSize(true);
  grid->SetColLabelSize(30);
  grid->SetColLabelValue(0, "Type");
  grid->SetColLabelValue(1, "Note");
  grid->SetColLabelValue(2, "Action to execute");
  grid->SetColLabelValue(3, " ");
  grid->SetColLabelAlignment(wxALIGN_CENTER, wxALIGN_CENTER);
  grid->SetRowSize(0, 30);
  grid->EnableDragRowSize(true);
  grid->SetRowLabelSize(80);
  grid->SetRowLabelAlignment(wxALIGN_CENTER, wxALIGN_CENTER);
  grid->SetDefaultCellAlignment(wxALIGN_LEFT, wxALIGN_TOP);
  // Tab leaves the grid for the next control; the arrow keys move between
  // the rows.
  grid->SetTabBehaviour(wxGrid::Tab_Leave);
  main_row->Add(grid, 1, wxALL | wxEXPAND, 5);
  LetGridOpenMenuBar(*this, *grid);
  RedrawGridAfterDialogs(*this, *grid);

  auto* right_column = new wxBoxSizer(wxVERTICAL);

  detail_panel = new wxPanel(host, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  auto* detail_sizer = new wxFlexGridSizer(0, 3, 0, 0);
  detail_sizer->AddGrowableCol(1);
  detail_sizer->SetFlexibleDirection(wxBOTH);
  detail_sizer->SetNonFlexibleGrowMode(wxFLEX_GROWMODE_SPECIFIED);
  const auto make_text = [this](const wxString& text) {
    auto* label = new wxStaticText(detail_panel, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0);
    label->Wrap(-1);
    return label;
  };
  channel_label = make_text("Midi Channel");
  detail_sizer->Add(channel_label, 0, wxALL | wxALIGN_CENTER_HORIZONTAL | wxALIGN_CENTER_VERTICAL, 5);
  channel_value = make_text(wxEmptyString);
  detail_sizer->Add(channel_value, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  delete_button = new wxButton(detail_panel, wxID_ANY, "Delete", wxDefaultPosition, wxDefaultSize, 0);
  detail_sizer->Add(delete_button, 0, wxALL, 5);
  note_label = make_text("Note");
  detail_sizer->Add(note_label, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  note_value = make_text(wxEmptyString);
  detail_sizer->Add(note_value, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  note_name_value = make_text("Note_name");
  detail_sizer->Add(note_name_value, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
  action_label = make_text("Action");
  detail_sizer->Add(action_label, 0, wxALL, 5);
  action_value = make_text(wxEmptyString);
  detail_sizer->Add(action_value, 0, wxALL, 5);
  set_action_button =
      new wxButton(detail_panel, wxID_ANY, "SetAction", wxDefaultPosition, wxDefaultSize, 0);
  detail_sizer->Add(set_action_button, 0, wxALL, 5);
  detail_panel->SetSizer(detail_sizer);
  detail_panel->Layout();
  detail_sizer->Fit(detail_panel);
  right_column->Add(detail_panel, 0, wxALL | wxEXPAND, 5);

  blank_panel = new SpacerPanel(host);
  auto* blank_sizer = new wxBoxSizer(wxVERTICAL);
  direction_value = new wxStaticText(blank_panel, wxID_ANY, wxEmptyString);
  blank_sizer->Add(direction_value, 0, wxALL, 10);
  blank_panel->SetSizer(blank_sizer);
  blank_panel->Hide();
  right_column->Add(blank_panel, 1, wxALL | wxEXPAND, 5);

  detect_mode_panel = new wxPanel(host, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL);
  auto* detect_mode_sizer = new wxBoxSizer(wxVERTICAL);
  const wxString detect_mode_choices[] = {
      "Detect button change by key press/release",
      "Detect buton change by note value",
      "Detect button change by change note",
  };
  detect_mode_radio = new wxRadioBox(detect_mode_panel, wxID_ANY, "Midi message type",
                                     wxDefaultPosition, wxDefaultSize, 3, detect_mode_choices, 1,
                                     wxRA_SPECIFY_COLS);
  detect_mode_radio->SetSelection(0);
  detect_mode_sizer->Add(detect_mode_radio, 0, wxALL, 5);
  detect_mode_panel->SetSizer(detect_mode_sizer);
  detect_mode_panel->Layout();
  detect_mode_sizer->Fit(detect_mode_panel);
  right_column->Add(detect_mode_panel, 1, wxALL | wxEXPAND, 5);
  // The blank panel stands in for the detection box: the window needs the
  // same room whichever of the two shows.
  blank_panel->SetMinSize(detect_mode_panel->GetBestSize());

  main_row->Add(right_column, 0, wxEXPAND, 5);
  root_sizer->Add(main_row, 1, wxEXPAND, 5);

  host->SetSizer(root_sizer);
  Layout();

  timer.SetOwner(this, wxID_ANY);
  timer.Start(kTimerPeriodMs, wxTIMER_CONTINUOUS);

  // The document's file, and what came in from the controller last: two
  // fields of one width; then the selection and the series, as wide as
  // their text (noteloomFrame sizes it). A text too long for its field is
  // cut with "…" and shown whole in the field's tooltip.
  status_bar = CreateStatusBar(3, wxSTB_SIZEGRIP | wxSTB_ELLIPSIZE_END | wxSTB_SHOW_TIPS, wxID_ANY);
  const int widths[] = {-1, -1, kSelectionFieldMinWidth};
  status_bar->SetStatusWidths(3, widths);

  Centre(wxBOTH);

  // A file dropped on the window.
  DragAcceptFiles(true);
  ConnectEvents();
}

wxSize MainFrame::ControlsMinClientSize() const {
#ifdef __WXMSW__
  const wxWindow* host = content_panel;
#else
  const wxWindow* host = this;
#endif
  return host->GetSizer()->GetMinSize();
}

void MainFrame::KeepControlsWhole() {
  // The frame around the client area: menu bar, status bar and, once the
  // window manager has told them, its decorations.
  wxSize least = ControlsMinClientSize() + (GetSize() - GetClientSize());
  least.IncTo(wxSize(kMinWidth, kMinHeight));
  if (least != GetMinSize()) SetMinSize(least);
}

void MainFrame::GrowToMinSize() {
  KeepControlsWhole();
  const wxSize size = GetSize();
  wxSize grown = size;
  grown.IncTo(GetMinSize());
  if (grown != size && !IsMaximized()) SetSize(grown);
}

#ifdef __WXMSW__
bool MainFrame::Layout() {
  // The frame fits its one panel to the client area; the panel's sizer then
  // places the controls, also when the panel's size stayed the same.
  const bool fitted = wxFrame::Layout();
  if (!content_panel) return fitted;
  const bool placed = content_panel->Layout();
  // Controls that moved or changed their size leave behind what they had
  // covered, and the port choice, whose window Windows makes as tall as its
  // open list, leaves a black strip under it: all of it is painted anew.
  content_panel->Refresh();
  return placed && fitted;
}
#endif

void MainFrame::DoEnable(bool enable) {
  wxFrame::DoEnable(enable);
  if (grid) WindowEnabled(*grid, enable);
}

wxStatusBar* MainFrame::OnCreateStatusBar(int number, long style, wxWindowID id,
                                          const wxString& name) {
  return NewStatusBar(this, number, style, id, name);
}

MainFrame::~MainFrame() {
  DisconnectEvents();
  timer.Stop();
}

void MainFrame::ConnectEvents() {
  Bind(wxEVT_ACTIVATE, &MainFrame::OnActivate, this);
  Bind(wxEVT_ACTIVATE_APP, &MainFrame::OnActivate, this);
  Bind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
  main_menu->Bind(wxEVT_MENU, &MainFrame::OnNew, this, kMenuNew);
  main_menu->Bind(wxEVT_MENU, &MainFrame::OnLoad, this, kMenuLoad);
  main_menu->Bind(wxEVT_MENU, &MainFrame::OnSaveAs, this, kMenuSaveAs);
  main_menu->Bind(wxEVT_MENU, &MainFrame::OnSave, this, kMenuSave);
  main_menu->Bind(wxEVT_MENU, &MainFrame::OnRefreshMidi, this, kMenuRefreshMidi);
  main_menu->Bind(wxEVT_MENU, &MainFrame::OnSimulateKey, this, kMenuSimulateKey);
  main_menu->Bind(wxEVT_MENU, &MainFrame::OnAbout, this, kMenuAbout);
  main_menu->Bind(wxEVT_MENU, &MainFrame::OnExit, this, kMenuExit);
  Bind(wxEVT_MENU, &MainFrame::OnUndo, this, kMenuUndo);
  Bind(wxEVT_MENU, &MainFrame::OnRedo, this, kMenuRedo);
  Bind(wxEVT_MENU, &MainFrame::OnOpenRecent, this, RecentFileId(0), kLastRecentFileId);
  Bind(wxEVT_MENU, &MainFrame::OnClearRecent, this, kMenuClearRecent);
  Bind(wxEVT_DROP_FILES, &MainFrame::OnDropFiles, this);
  Bind(wxEVT_MENU, &MainFrame::OnCut, this, kMenuCut);
  Bind(wxEVT_MENU, &MainFrame::OnCopy, this, kMenuCopy);
  Bind(wxEVT_MENU, &MainFrame::OnPaste, this, kMenuPaste);
  Bind(wxEVT_MENU, &MainFrame::OnSelectAll, this, kMenuSelectAll);
  Bind(wxEVT_MENU, &MainFrame::OnSelectUnbound, this, kMenuSelectUnbound);
  Bind(wxEVT_MENU, &MainFrame::OnMakeEncoder, this, kMenuMakeEncoder);
  Bind(wxEVT_MENU, &MainFrame::OnMakeFader, this, kMenuMakeFader);
  Bind(wxEVT_MENU, &MainFrame::OnSelectDoubled, this, kMenuSelectDoubled);
  Bind(wxEVT_MENU, &MainFrame::OnLearnInSeries, this, kMenuLearnInSeries);
  Bind(wxEVT_MENU, &MainFrame::OnLearnNewControls, this, kMenuLearnNewControls);
  Bind(wxEVT_MENU, &MainFrame::OnImportProfile, this, kMenuImportProfile);
  Bind(wxEVT_MENU, &MainFrame::OnPrint, this, kMenuPrint);
  Bind(wxEVT_MENU, &MainFrame::OnPrintPreview, this, kMenuPrintPreview);
  Bind(wxEVT_MENU, &MainFrame::OnExportSheet, this, kMenuExportSheet);
  port_choice->Bind(wxEVT_CHOICE, &MainFrame::OnPortChoice, this);
  grid->Bind(wxEVT_GRID_CELL_LEFT_CLICK, &MainFrame::OnGridCellLeftClick, this);
  grid->Bind(wxEVT_GRID_LABEL_LEFT_CLICK, &MainFrame::OnGridLabelLeftClick, this);
  grid->Bind(wxEVT_GRID_RANGE_SELECTING, &MainFrame::OnGridRangeSelecting, this);
  grid->Bind(wxEVT_GRID_SELECT_CELL, &MainFrame::OnGridSelectCell, this);
  grid->Bind(wxEVT_GRID_CELL_LEFT_DCLICK, &MainFrame::OnGridCellLeftDClick, this);
  // On the grid itself, ahead of its own handling, which moves the cursor
  // down on Enter.
  grid->Bind(wxEVT_KEY_DOWN, &MainFrame::OnGridKeyDown, this);
  delete_button->Bind(wxEVT_BUTTON, &MainFrame::OnDeleteClick, this);
  set_action_button->Bind(wxEVT_BUTTON, &MainFrame::OnSetActionClick, this);
  detect_mode_radio->Bind(wxEVT_RADIOBOX, &MainFrame::OnDetectModeChanged, this);
  Bind(wxEVT_TIMER, &MainFrame::OnTimer, this);
}

void MainFrame::DisconnectEvents() {
  Unbind(wxEVT_ACTIVATE, &MainFrame::OnActivate, this);
  Unbind(wxEVT_ACTIVATE_APP, &MainFrame::OnActivate, this);
  Unbind(wxEVT_CLOSE_WINDOW, &MainFrame::OnClose, this);
  Unbind(wxEVT_MENU, &MainFrame::OnUndo, this, kMenuUndo);
  Unbind(wxEVT_MENU, &MainFrame::OnRedo, this, kMenuRedo);
  Unbind(wxEVT_MENU, &MainFrame::OnOpenRecent, this, RecentFileId(0), kLastRecentFileId);
  Unbind(wxEVT_MENU, &MainFrame::OnClearRecent, this, kMenuClearRecent);
  Unbind(wxEVT_DROP_FILES, &MainFrame::OnDropFiles, this);
  Unbind(wxEVT_MENU, &MainFrame::OnCut, this, kMenuCut);
  Unbind(wxEVT_MENU, &MainFrame::OnCopy, this, kMenuCopy);
  Unbind(wxEVT_MENU, &MainFrame::OnPaste, this, kMenuPaste);
  Unbind(wxEVT_MENU, &MainFrame::OnSelectAll, this, kMenuSelectAll);
  Unbind(wxEVT_MENU, &MainFrame::OnSelectUnbound, this, kMenuSelectUnbound);
  Unbind(wxEVT_MENU, &MainFrame::OnMakeEncoder, this, kMenuMakeEncoder);
  Unbind(wxEVT_MENU, &MainFrame::OnMakeFader, this, kMenuMakeFader);
  Unbind(wxEVT_MENU, &MainFrame::OnSelectDoubled, this, kMenuSelectDoubled);
  Unbind(wxEVT_MENU, &MainFrame::OnLearnInSeries, this, kMenuLearnInSeries);
  Unbind(wxEVT_MENU, &MainFrame::OnLearnNewControls, this, kMenuLearnNewControls);
  Unbind(wxEVT_MENU, &MainFrame::OnImportProfile, this, kMenuImportProfile);
  Unbind(wxEVT_MENU, &MainFrame::OnPrint, this, kMenuPrint);
  Unbind(wxEVT_MENU, &MainFrame::OnPrintPreview, this, kMenuPrintPreview);
  Unbind(wxEVT_MENU, &MainFrame::OnExportSheet, this, kMenuExportSheet);
  port_choice->Unbind(wxEVT_CHOICE, &MainFrame::OnPortChoice, this);
  grid->Unbind(wxEVT_GRID_CELL_LEFT_CLICK, &MainFrame::OnGridCellLeftClick, this);
  grid->Unbind(wxEVT_GRID_LABEL_LEFT_CLICK, &MainFrame::OnGridLabelLeftClick, this);
  grid->Unbind(wxEVT_GRID_RANGE_SELECTING, &MainFrame::OnGridRangeSelecting, this);
  grid->Unbind(wxEVT_GRID_SELECT_CELL, &MainFrame::OnGridSelectCell, this);
  grid->Unbind(wxEVT_GRID_CELL_LEFT_DCLICK, &MainFrame::OnGridCellLeftDClick, this);
  grid->Unbind(wxEVT_KEY_DOWN, &MainFrame::OnGridKeyDown, this);
  delete_button->Unbind(wxEVT_BUTTON, &MainFrame::OnDeleteClick, this);
  set_action_button->Unbind(wxEVT_BUTTON, &MainFrame::OnSetActionClick, this);
  detect_mode_radio->Unbind(wxEVT_RADIOBOX, &MainFrame::OnDetectModeChanged, this);
  Unbind(wxEVT_TIMER, &MainFrame::OnTimer, this);
}
