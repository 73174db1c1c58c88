#pragma once
// Tests reach a window's controls the way a newcomer finds them: by the
// object name (the field's name in the window's class).

#include <gtest/gtest.h>
#include <QObject>
#include <stdexcept>
#include <string>
#include <typeinfo>

// The control of type T named Name below Root; a missing one fails the
// test (and ends it, as a C++ exception that GoogleTest reports).
template <class T>
T* Control(QObject& Root, const char* Name)
{
  T* Found = Root.findChild<T*>(QString::fromLatin1(Name));
  if (!Found) {
    const std::string What = std::string("no control \"") + Name + "\" of type " + T::staticMetaObject.className();
    ADD_FAILURE() << What;
    throw std::runtime_error(What);
  }
  return Found;
}
