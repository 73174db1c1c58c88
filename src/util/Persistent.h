#pragma once
// Base of objects that can copy their state from another object.

#include <QString>

class TPersistent {
public:
  virtual ~TPersistent() = default;
  virtual QString ClassName() const { return QStringLiteral("TPersistent"); }
  // Copies the state of Source; a source of an unrelated class raises EConvertError.
  virtual void Assign(const TPersistent& Source);

protected:
  virtual bool AssignTo(TPersistent& Dest) const;
};
