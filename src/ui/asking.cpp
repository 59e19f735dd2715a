/*
 * Puts the dialogs between the user's request and the session: each function asks for what is
 * still needed, then hands the answers to EditorSession. Cancelling a dialog ends the step without
 * that change; for an action the session is also told.
 */
#include "ui/asking.h"

#include "session/editor_session.h"
#include "session/texts.h"
#include "ui/prompts.h"

void EnterControl(wxWindow* parent, EditorSession& session, int32_t channel, int32_t note, MessageMode mode) {
  if (const char* error = ControlRangeError(channel, note, mode)) {
    ShowNoticeBox(parent, Notice{Notice::Error, kRangeErrorCaption, error, wxString()});
    return;
  }
  session.ApplyControl(channel, note, mode);
}

void SimulateKey(wxWindow* parent, EditorSession& session) {
  int32_t channel = 0;
  int32_t note = 0;
  MessageMode mode = MessageMode::PressNote;
  if (AskControlDialog(parent, channel, note, mode)) EnterControl(parent, session, channel, note, mode);
}

void ChooseAction(wxWindow* parent, EditorSession& session) {
  // Taken before the dialog opens and handed back with the choice, so that the action goes with
  // the row that was offered.
  const ActionOffer offer = session.OfferAction();
  if (offer.kind == ActionOffer::Nothing) return;
  ActionChoice choice;
  if (AskActionDialog(parent, session.Catalogue(), offer.row, choice, offer.title)) {
    session.SetAction(offer, choice);
  } else {
    session.CallOffAction();
  }
}

void ImportProfile(wxWindow* parent, EditorSession& session) {
  wxString path;
  if (AskInstalledProfileDialog(parent, path)) ImportProfileFile(parent, session, path);
}

bool ImportProfileFile(wxWindow* parent, EditorSession& session, const wxString& path) {
  ImportOffer offer = session.OfferImport(path);
  int32_t channel = -1;
  if (offer.needs_channel) {
    if (!AskMidiChannelDialog(parent, channel)) return false;
    // The first offer was made without a channel; asking again with the chosen one gives the
    // entries and the ok flag that belong to it.
    offer = session.OfferImport(path, channel);
  }
  if (!offer.ok) return false;
  // Stays -1 when the offer has no channel entries to choose from.
  int entry = -1;
  if (!offer.channel_entries.empty()) {
    entry = offer.preselected;
    if (!AskProfileChannelDialog(parent, offer.channel_entries, entry)) return false;
  }
  return session.ImportProfileFile(path, channel, entry);
}
