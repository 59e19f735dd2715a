// The main window's layout: menu, port choice, grid, detail pane, detection
// mode box, status bar and the MIDI polling timer. No program logic lives
// here: every event goes to a virtual handler that only lets it through, and
// noteloomFrame overrides the handlers.
#pragma once

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/frame.h>
#include <wx/grid.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

class MainFrame : public wxFrame {
 public:
  MainFrame(wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& pos,
            const wxSize& size, long style);
  ~MainFrame() override;

  // Period of the MIDI polling timer.
  static constexpr int kTimerPeriodMs = 100;
  // The window is never smaller than this, nor than its controls need.
  static constexpr int kMinWidth = 800;
  static constexpr int kMinHeight = 350;

  // The client size at which every control shows whole: what the sizers
  // need, with each control at its minimum size.
  wxSize ControlsMinClientSize() const;
  // Makes that, with the frame around it, the window's minimum size
  // (kMinWidth x kMinHeight at least). Called again whenever what the
  // controls need has changed.
  void KeepControlsWhole();
  // As KeepControlsWhole, and a window smaller than the new minimum grows
  // to it.
  void GrowToMinSize();
  // The status bar's third field with nothing to say (pixels).
  static constexpr int kSelectionFieldMinWidth = 120;

  // The menu items' ids: the program's own, so that each handler is bound
  // to its item alone, whatever the item's label. No stock ids: an item of
  // a stock id with no help text gets the toolkit's ("Quit this program"),
  // which the status bar would show.
  enum MenuId {
    kMenuNew = wxID_HIGHEST + 1,
    kMenuLoad,
    kMenuSaveAs,
    kMenuSave,
    kMenuRefreshMidi,
    kMenuSimulateKey,
    kMenuAbout,
    kMenuExit,
    kMenuUndo,
    kMenuRedo,
    kMenuClearRecent,
    kMenuCut,
    kMenuCopy,
    kMenuPaste,
    kMenuSelectAll,
    kMenuSelectUnbound,
    kMenuLearnInSeries,
    kMenuImportProfile,
    kMenuPrint,
    kMenuPrintPreview,
    kMenuExportSheet,
    kMenuMakeEncoder,
    kMenuMakeFader,
    kMenuSelectDoubled,
    kMenuLearnNewControls,
  };

  // The status bar's fields.
  enum StatusField { kFileField, kHeardField, kSelectionField };

#ifdef __WXMSW__
  // Lays out the panel that holds the controls as well.
  bool Layout() override;
#endif

 protected:
  // The grid is drawn anew when the window is enabled again.
  void DoEnable(bool enable) override;

  wxMenuBar* menu_bar;
  wxMenu* main_menu;
  // "Open Recent" and its "Clear"; the files' entries have the ids of
  // ui/recent_menu.h.
  wxMenu* recent_menu;
  wxMenuItem* clear_recent_item;
  wxMenu* edit_menu;
  wxMenuItem* undo_item;
  wxMenuItem* redo_item;
  wxMenuItem* cut_item;
  wxMenuItem* copy_item;
  wxMenu* controller_menu;
  wxMenuItem* learn_in_series_item;
  wxMenuItem* learn_new_controls_item;
  wxChoice* port_choice;
  wxPanel* top_spacer;
  wxGrid* grid = nullptr;
  wxPanel* detail_panel;
  wxStaticText* channel_label;
  wxStaticText* channel_value;
  wxButton* delete_button;
  wxStaticText* note_label;
  wxStaticText* note_value;
  wxStaticText* note_name_value;
  wxStaticText* action_label;
  wxStaticText* action_value;
  wxButton* set_action_button;
  wxPanel* blank_panel;
  // On the blank panel: an encoder row's direction.
  wxStaticText* direction_value;
  wxPanel* detect_mode_panel;
  wxRadioBox* detect_mode_radio;
  wxTimer timer;
  wxStatusBar* status_bar;
#ifdef __WXMSW__
  // Holds every control of the window: the frame's only child on Windows.
  wxPanel* content_panel = nullptr;
#endif

  // The status bar draws new text with the window's next repaint.
  wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id,
                                 const wxString& name) override;

  virtual void OnActivate(wxActivateEvent& event) { event.Skip(); }
  virtual void OnClose(wxCloseEvent& event) { event.Skip(); }
  virtual void OnNew(wxCommandEvent& event) { event.Skip(); }
  virtual void OnLoad(wxCommandEvent& event) { event.Skip(); }
  virtual void OnSaveAs(wxCommandEvent& event) { event.Skip(); }
  virtual void OnSave(wxCommandEvent& event) { event.Skip(); }
  virtual void OnRefreshMidi(wxCommandEvent& event) { event.Skip(); }
  virtual void OnSimulateKey(wxCommandEvent& event) { event.Skip(); }
  virtual void OnAbout(wxCommandEvent& event) { event.Skip(); }
  virtual void OnExit(wxCommandEvent& event) { event.Skip(); }
  virtual void OnPortChoice(wxCommandEvent& event) { event.Skip(); }
  virtual void OnGridCellLeftClick(wxGridEvent& event) { event.Skip(); }
  // A click on a row's label, a column's or the corner.
  virtual void OnGridLabelLeftClick(wxGridEvent& event) { event.Skip(); }
  // The grid is about to select cells; may be vetoed.
  virtual void OnGridRangeSelecting(wxGridRangeSelectEvent& event) { event.Skip(); }
  virtual void OnGridSelectCell(wxGridEvent& event) { event.Skip(); }
  virtual void OnGridCellLeftDClick(wxGridEvent& event) { event.Skip(); }
  virtual void OnGridKeyDown(wxKeyEvent& event) { event.Skip(); }
  virtual void OnDeleteClick(wxCommandEvent& event) { event.Skip(); }
  virtual void OnSetActionClick(wxCommandEvent& event) { event.Skip(); }
  virtual void OnDetectModeChanged(wxCommandEvent& event) { event.Skip(); }
  virtual void OnTimer(wxTimerEvent& event) { event.Skip(); }
  virtual void OnUndo(wxCommandEvent& event) { event.Skip(); }
  virtual void OnRedo(wxCommandEvent& event) { event.Skip(); }
  virtual void OnOpenRecent(wxCommandEvent& event) { event.Skip(); }
  virtual void OnClearRecent(wxCommandEvent& event) { event.Skip(); }
  virtual void OnDropFiles(wxDropFilesEvent& event) { event.Skip(); }
  virtual void OnCut(wxCommandEvent& event) { event.Skip(); }
  virtual void OnCopy(wxCommandEvent& event) { event.Skip(); }
  virtual void OnPaste(wxCommandEvent& event) { event.Skip(); }
  virtual void OnSelectAll(wxCommandEvent& event) { event.Skip(); }
  virtual void OnSelectUnbound(wxCommandEvent& event) { event.Skip(); }
  virtual void OnSelectDoubled(wxCommandEvent& event) { event.Skip(); }
  virtual void OnLearnInSeries(wxCommandEvent& event) { event.Skip(); }
  virtual void OnLearnNewControls(wxCommandEvent& event) { event.Skip(); }
  virtual void OnImportProfile(wxCommandEvent& event) { event.Skip(); }
  virtual void OnPrint(wxCommandEvent& event) { event.Skip(); }
  virtual void OnPrintPreview(wxCommandEvent& event) { event.Skip(); }
  virtual void OnExportSheet(wxCommandEvent& event) { event.Skip(); }
  virtual void OnMakeEncoder(wxCommandEvent& event) { event.Skip(); }
  virtual void OnMakeFader(wxCommandEvent& event) { event.Skip(); }

 private:
  // Event connections to the frame and its controls (the menu items go
  // with the menu).
  void ConnectEvents();
  void DisconnectEvents();
};
