#pragma once
// Every test program and benchmark runs in a private home: HOME and the XDG
// folders (configuration, data, cache, state, runtime, the system-wide
// configuration) point into a fresh temporary folder that goes with the
// process, so nothing ever reads or writes the files of the user who runs
// them, and programs can run side by side.
//
// Linking the object library mvt_private_home sets this up before main()
// runs; PrivateHome() returns it (and makes it, when called earlier).

#include <QString>

class TPrivateHome {
public:
  TPrivateHome();
  ~TPrivateHome();
  TPrivateHome(const TPrivateHome&) = delete;
  TPrivateHome& operator=(const TPrivateHome&) = delete;
  QString Path() const { return FPath; }

private:
  QString FPath;
};

const TPrivateHome& PrivateHome();
