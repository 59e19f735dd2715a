// Fakes for the editing session's tests: a view that records what it is
// told and answers what it is asked, and a MIDI back end whose ports come
// and go as the test says. The view may run a tick while a box or a prompt
// is open, as the window's nested event loops do.
#pragma once

#include "session/editor_session.h"

#include "../test_support.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <deque>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace session_fakes {

// Records every call as a line of text; answers from queues.
class RecordingView : public SessionView {
 public:
  std::vector<std::string> calls;
  std::deque<Answer> answers;
  std::deque<wxString> paths;  // for both file prompts; none left: called off
  std::deque<ActionChoice> choices;
  // Runs inside the next box, question, prompt or dialog, then is cleared.
  std::function<void()> inside;

  void TableReset() override { calls.push_back("reset"); }
  void RowInserted(int index) override { calls.push_back("insert " + std::to_string(index)); }
  void RowRemoved(int index) override { calls.push_back("remove " + std::to_string(index)); }
  void RowChanged(int index) override { calls.push_back("change " + std::to_string(index)); }
  void SelectionChanged(int index) override { calls.push_back("select " + std::to_string(index)); }
  void PortsChanged(const PortList& ports, int32_t selection) override {
    std::string text = "ports";
    for (const PortEntry& entry : ports) {
      if (entry.number >= 0) text += " " + entry.name;
    }
    calls.push_back(text + " / " + std::to_string(selection));
  }
  void FileChanged(const wxString& path) override {
    calls.push_back("file " + wxFileName(path).GetFullName().ToStdString());
  }
  // Counted, not recorded: it follows every edit.
  void HistoryChanged() override { ++history_changes; }
  int history_changes = 0;
  // Kept apart from the calls: the line of what came in.
  std::vector<std::string> lines;
  void LearnLineChanged(const wxString& line) override { lines.push_back(line.utf8_string()); }
  // Counted, not recorded: the list is the session's to show.
  void RecentFilesChanged() override { ++recent_changes; }
  int recent_changes = 0;
  // The folders the file prompts started in, in order.
  std::vector<wxString> prompt_folders;
  // The boxes and questions whole, beside the calls.
  std::vector<Notice> notices;
  std::vector<Question> questions;
  void ShowNotice(const Notice& notice) override {
    notices.push_back(notice);
    calls.push_back("notice " + notice.caption.ToStdString() + ": " + notice.text.ToStdString());
    RunInside();
  }
  Answer Ask(const Question& question) override {
    questions.push_back(question);
    calls.push_back("ask " + question.caption.ToStdString());
    RunInside();
    return Take(answers, Answer::Cancel);
  }
  bool AskFileToOpen(wxString& path) override { return AskFile("open", path); }
  // The names the save prompt offered, in order.
  std::vector<wxString> proposed_names;
  bool AskFileToSave(wxString& path, const wxString& name) override {
    proposed_names.push_back(name);
    return AskFile("save", path);
  }
  // The profile chooser's answers; none left: called off.
  std::deque<wxString> profiles;
  // The channel question's answers (0 to 15); none left: called off.
  std::deque<int32_t> channels;
  // The channel choice's answers (an entry, or -1 to call it off; none
  // left: the preselected entry confirmed), and the entries and the
  // preselection it was shown.
  std::deque<int> profile_channels;
  std::vector<std::string> channel_entries;
  int channel_preselected = -2;
  // Answers to "Rows not bound": true saves anyway; none left: select them.
  std::deque<bool> save_unbound;
  bool AskSaveUnbound(const wxString& counts, const wxString& doubles) override {
    std::string asked = "ask rows not bound: " + counts.ToStdString();
    if (!doubles.empty()) asked += "; doubled: " + doubles.ToStdString();
    calls.push_back(asked);
    RunInside();
    return Take(save_unbound, false);
  }
  // Runs inside, once: a box or a dialog of the window is open.
  void RunInside() {
    std::function<void()> run;
    run.swap(inside);
    if (run) run();
  }

  // The calls since the last look.
  std::vector<std::string> Take() {
    std::vector<std::string> taken;
    taken.swap(calls);
    return taken;
  }

 private:
  template <class T>
  static T Take(std::deque<T>& queue, T otherwise) {
    if (queue.empty()) return otherwise;
    T first = queue.front();
    queue.pop_front();
    return first;
  }
  bool AskFile(const char* what, wxString& path) {
    calls.push_back(std::string("prompt ") + what);
    prompt_folders.push_back(path);
    RunInside();
    if (paths.empty()) return false;
    path = Take(paths, wxString());
    return true;
  }
};

// The MIDI library as the port follower sees it: ports that come and go,
// ports that refuse to open, and a controller on the open port.
class FakeMidi : public MidiBackEnd {
 public:
  explicit FakeMidi(MidiFifo& fifo) : fifo_(fifo) {}

  std::vector<std::string> present;  // the ports there now, in the library's order
  std::set<std::string> refusing;    // ports that cannot be opened
  int opened = 0;                    // how often a port was opened

  bool CreateBackEnd() override { return started_ = true; }
  bool RetryBackEnds() override {
    Close();
    return started_ = true;
  }
  bool HasBackEnd() const override { return started_; }
  int32_t ReadPorts(PortList& list) override {
    list = PortList{};
    int32_t used = 0;
    for (; started_ && used < kPortListSize && used < static_cast<int32_t>(present.size()); ++used) {
      list[used] = PortEntry{present[used], used};
    }
    return used;
  }
  bool Open(const PortEntry& entry) override {
    Close();
    const std::string name = entry.name;
    bool there = false;
    for (const std::string& p : present) there = there || p == name;
    if (entry.number < 0) return false;
    if (!there || refusing.count(name) > 0) {
      error_ = "the port is busy";
      return false;
    }
    open_name_ = entry.name;
    fifo_.StartGeneration();
    ++opened;
    return true;
  }
  bool Close() override {
    error_.clear();
    if (!open_name_.empty()) fifo_.StartGeneration();
    open_name_.clear();
    return true;
  }
  bool IsOpen() const override { return !open_name_.empty(); }
  const std::string& OpenName() const override { return open_name_; }
  const std::string& ErrorText() const override { return error_; }
  void ShutDown() override {
    Close();
    started_ = false;
  }

 private:
  MidiFifo& fifo_;
  bool started_ = false;
  std::string open_name_;
  std::string error_;
};

// "SetAction" as the window does it: the session's offer, recorded as the
// chooser it opens ("choose action BUTTON_DBO", "choose bank action
// BUTTON_DBO: 8 buttons from 0/40"), inside run while it is open, then the
// next of view.choices handed to the session; none left: called off.
inline void SetAction(EditorSession& session, RecordingView& view) {
  const ActionOffer offer = session.OfferAction();
  if (offer.kind == ActionOffer::Nothing) return;
  view.calls.push_back(offer.title.empty()
                           ? "choose action " + offer.row.action
                           : "choose bank action " + offer.row.action + ": " + offer.title.utf8_string());
  view.RunInside();
  if (view.choices.empty()) {
    session.CallOffAction();
    return;
  }
  const ActionChoice choice = view.choices.front();
  view.choices.pop_front();
  session.SetAction(offer, choice);
}

// "Import Profile…" as the window does it for the profile at path: the
// channel question ("ask channel") when the session needs the channel,
// the next of view.channels answering it (none left: called off); the
// channel choice ("ask profile channel") when it offers one, the next of
// view.profile_channels answering it (-1: called off; none left: the
// preselected entry), its entries and preselection kept; inside runs in
// each question. Then the session imports with the answers.
inline bool ImportProfileFile(EditorSession& session, RecordingView& view, const wxString& path) {
  ImportOffer offer = session.OfferImport(path);
  int32_t channel = -1;
  if (offer.needs_channel) {
    view.calls.push_back("ask channel");
    view.RunInside();
    if (view.channels.empty()) return false;
    channel = view.channels.front();
    view.channels.pop_front();
    offer = session.OfferImport(path, channel);
  }
  if (!offer.ok) return false;
  int entry = -1;
  if (!offer.channel_entries.empty()) {
    view.calls.push_back("ask profile channel");
    view.channel_entries = offer.channel_entries;
    view.channel_preselected = offer.preselected;
    view.RunInside();
    entry = offer.preselected;
    if (!view.profile_channels.empty()) {
      entry = view.profile_channels.front();
      view.profile_channels.pop_front();
    }
    if (entry < 0) return false;
  }
  return session.ImportProfileFile(path, channel, entry);
}
// The profile chooser first ("ask profile"), the next of view.profiles
// answering it (none left: called off).
inline void ImportProfile(EditorSession& session, RecordingView& view) {
  view.calls.push_back("ask profile");
  view.RunInside();
  if (view.profiles.empty()) return;
  const wxString path = view.profiles.front();
  view.profiles.pop_front();
  ImportProfileFile(session, view, path);
}

inline MappingTable Rows(std::initializer_list<MappingSlot> rows) {
  MappingTable table;
  int i = 0;
  for (const MappingSlot& row : rows) table[i++] = row;
  table.SortTable();
  return table;
}

// A session with a recording view and a fake MIDI input, its table new.
class SessionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    session.ResetTable();
    view.Take();
  }

  RecordingView view;
  FakeMidi* midi = nullptr;
  EditorSession session{view, [this](MidiFifo& fifo) {
                          auto made = std::make_unique<FakeMidi>(fifo);
                          midi = made.get();
                          return made;
                        }};
};

}  // namespace session_fakes
