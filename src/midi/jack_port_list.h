// Ports of a JACK client registered and unregistered only while the client
// is inactive (see jack_port_list.cpp), where the program is built with
// JACK (Linux).
#pragma once

// Whether the guard is built in. MidiInput asks, so that the guard is
// linked into every program that has a MIDI input.
bool JackPortListGuarded();
