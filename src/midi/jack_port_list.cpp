// The JACK library keeps each client's list of its own ports in a plain
// list, which the client's notification thread walks whenever the server
// sends a latency notification (after any connection made or broken on the
// server, by any program). jack_port_register and jack_port_unregister add
// to and erase from that list on the calling thread, with no lock: a port
// unregistered while a notification is being handled leaves that thread
// reading a freed node, and the program crashes. RtMidi's JACK back end
// unregisters its port while its client is active, in closePort() and in
// its destructor.
//
// So the two calls are taken over here, for every JACK client of this
// program, and done with the client inactive: jack_deactivate returns once
// the server has had the client's answer to every notification under way
// (latency notifications wait for it), and an inactive client's thread
// handles none; the client is active again afterwards. Every JACK client
// of this program is one RtMidi object with one port, so deactivating it
// loses no connection that is not going anyway. The dynamic linker binds
// the library's calls to these definitions, since the program defines them.
#include "midi/jack_port_list.h"

#if NOTELOOM_GUARD_JACK_PORT_LIST

#include <jack/jack.h>

#include <dlfcn.h>

namespace {

template <typename Function>
Function* LibraryFunction(const char* name) {
  // The definition after this program's own: the JACK library's.
  return reinterpret_cast<Function*>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

jack_port_t* jack_port_register(jack_client_t* client, const char* port_name,
                                const char* port_type, unsigned long flags,
                                unsigned long buffer_size) {
  using Register = jack_port_t*(jack_client_t*, const char*, const char*, unsigned long,
                                unsigned long);
  static Register* const library_register = LibraryFunction<Register>("jack_port_register");
  if (library_register == nullptr) return nullptr;
  if (client == nullptr) return library_register(client, port_name, port_type, flags, buffer_size);
  jack_deactivate(client);
  jack_port_t* port = library_register(client, port_name, port_type, flags, buffer_size);
  jack_activate(client);
  return port;
}

int jack_port_unregister(jack_client_t* client, jack_port_t* port) {
  using Unregister = int(jack_client_t*, jack_port_t*);
  static Unregister* const library_unregister = LibraryFunction<Unregister>("jack_port_unregister");
  if (library_unregister == nullptr) return -1;
  if (client == nullptr) return library_unregister(client, port);
  jack_deactivate(client);
  const int result = library_unregister(client, port);
  jack_activate(client);
  return result;
}

}  // extern "C"

bool JackPortListGuarded() { return true; }

#else

bool JackPortListGuarded() { return false; }

#endif
