// Starts the toolkit once for all GUI tests and runs them. Failed toolkit
// assertions (unexpected or missing dialogs among them) fail the test that
// caused them.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/init.h>
#include <wx/modalhook.h>

#include <cstdlib>

namespace {

class TestApp : public wxApp {
 public:
  bool OnInit() override { return true; }
};

void AssertToFailure(const wxString& file, int line, const wxString& func, const wxString& cond,
                     const wxString& msg) {
  ADD_FAILURE_AT(file.utf8_str(), line)
      << "toolkit assertion in " << func.utf8_str() << ": " << cond.utf8_str() << " "
      << msg.utf8_str();
}

// The last resort for a dialog that no test expected: it fails the running
// test and is cancelled instead of waiting for a user who is not there.
class UnexpectedDialogHook : public wxModalDialogHook {
 protected:
  int Enter(wxDialog* dialog) override {
    ADD_FAILURE() << "unexpected dialog \"" << dialog->GetTitle().utf8_str() << "\"";
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  setenv("NO_AT_BRIDGE", "1", 0);
  wxApp::SetInstance(new TestApp);
  if (!wxEntryStart(argc, argv)) return 2;
  if (!wxTheApp->CallOnInit()) return 2;
  wxSetAssertHandler(AssertToFailure);
  UnexpectedDialogHook unexpected_dialogs;
  unexpected_dialogs.Register();
  const int result = RUN_ALL_TESTS();
  unexpected_dialogs.Unregister();
  wxTheApp->OnExit();
  wxEntryCleanup();
  return result;
}
