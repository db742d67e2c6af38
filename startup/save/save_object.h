#pragma once
// Base of every record kept by the save store.

struct ISaveObject {
  virtual ~ISaveObject() = default;
  // Called just before the record is serialised.
  virtual void Flush() {}
};
