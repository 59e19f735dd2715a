// The list of controller profiles to import from: the MIDI profiles in
// QLC+'s folders (platform::InputProfileFolders), as the profile chooser
// shows them. Needs no display.
#pragma once

#include <string>
#include <vector>

struct ProfileEntry {
  // "Manufacturer Model" (DisplayName); the file's name when the profile
  // names neither. Where two listed files would read the same, each gets
  // its file name after it: "Behringer BCF2000 (my-bcf.qxi)". UTF-8.
  std::string name;
  std::string path;  // the file, UTF-8
};

// The MIDI profiles ("*.qxi") in folders, in the order given: a file in a
// later folder shadows the file of the same name in an earlier one (the
// user's own folder comes last), whether or not it reads. Files that do
// not read (ReadInputProfile) and profiles for anything but MIDI are not
// listed; neither are folders that do not exist. Sorted by name, ignoring
// letter case.
std::vector<ProfileEntry> ListMidiProfiles(const std::vector<std::string>& folders);
