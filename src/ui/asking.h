// The window's questions that come before a verb of the session: the
// window asks, then hands the session what was chosen. The session holds
// no step half made while a dialog of these is open.
#pragma once

#include "model/mapping_table.h"

#include <wx/window.h>

#include <cstdint>

class EditorSession;

// A control entered by hand: one out of range is refused with the "ERROR"
// box, any other entered as learning enters it.
void EnterControl(wxWindow* parent, EditorSession& session, int32_t channel, int32_t note, MessageMode mode);
// "Simulate Key": the control typed, then entered (EnterControl).
void SimulateKey(wxWindow* parent, EditorSession& session);

// "SetAction": the chooser for what the session offers (one row, or a bank
// under its title), then the choice handed to the session, or the offer
// called off. Learning goes on while it is open.
void ChooseAction(wxWindow* parent, EditorSession& session);

// "Import Profile…": the profile chooser, then as ImportProfileFile.
void ImportProfile(wxWindow* parent, EditorSession& session);
// The profile at path imported: the channel asked for when it names none,
// and which of its channels to take when they do not all fit, before the
// session imports it. False when nothing was imported.
bool ImportProfileFile(wxWindow* parent, EditorSession& session, const wxString& path);
