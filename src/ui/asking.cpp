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
  const ActionOffer offer = session.OfferAction();
  if (offer.kind == ActionOffer::Nothing) return;
  ActionChoice choice;
  if (AskActionDialog(parent, session.Catalogue(), offer.row, choice, offer.title)) {
    session.SetAction(offer, choice);
  } else {
    session.CallOffAction();
  }
}
