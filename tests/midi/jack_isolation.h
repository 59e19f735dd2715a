// Keeps the JACK servers of a test program apart from the machine's JACK
// state.
//
// JACK keeps a registry of servers (eight slots), semaphores, sockets,
// shared memory and a metadata database in /dev/shm, shared by every server
// on the machine. A server that is killed leaves its entries behind: its
// registry slot is never given back (unless a server of the same name
// starts), so eight killed servers make every later one fail with "Too many
// servers already active", and a killed server's metadata database has been
// seen to stall client starts. So each program that starts JACK servers
// runs them, its controllers and the editor in a /dev/shm of its own, which
// vanishes with the program; where that cannot be had, it looks for stale
// state before starting a server and refuses, saying in one line what the
// state is and how to clear it, instead of running into a time-out.
#pragma once

#include <string>
#include <vector>

// Where this process's JACK state lives.
enum class JackShm {
  kPrivate,  // a fresh tmpfs on /dev/shm, in a mount namespace of this process
  kShared,   // the machine's /dev/shm: no namespace could be had
};

// Gives this process, and everything it starts afterwards (jackd, the
// controllers' clients, the editor), a /dev/shm of its own: a new mount
// namespace, `/` made private so that nothing mounted here reaches the
// machine, and an empty tmpfs on /dev/shm. As root this is a mount
// namespace alone; otherwise a user namespace that maps the user to root in
// it, which the kernel grants only to a process with one thread. Call it
// first, before any thread, JACK client or server; later calls return the
// first call's result. Says on stderr why when it fails.
JackShm IsolateJackState();

// One server slot of the JACK registry.
struct JackRegistrySlot {
  int pid = 0;
  std::string server;  // the server's name
  unsigned uid = 0;    // the user it runs as
  bool alive = false;  // its process still exists
};

// The JACK registry of a /dev/shm: its server slots and those in use.
struct JackShmState {
  int slots = 0;  // 0: no registry, or not one this code can read
  std::vector<JackRegistrySlot> used;
  int Stale() const;
};

JackShmState ReadJackShmState(const std::string& shm_dir = "/dev/shm");

// One line (no line break) saying what stale JACK state shm_dir holds and
// how to clear it, the clearing guarded by a check that no JACK server is
// running; empty when there is none.
std::string StaleJackStateLine(const JackShmState& state, const std::string& shm_dir = "/dev/shm");
