#pragma once
// Parameters of tone mapping, carried from a viewport to the view and handed on unchanged. The
// setters of the three reals and of the second integer refuse values out of range (answer false
// and keep the field).

#include "runtime/base/OdCmRawColor.h"
#include "runtime/rx/OdRxClass.h"
#include "runtime/rx/OdStaticRxObject.h"

class OdGiToneOperatorParameters : public OdRxObject {
 public:
  ODRX_DECLARE_MEMBERS(OdGiToneOperatorParameters);

  OdGiToneOperatorParameters();

  virtual void setFirstFlag(bool on) { m_firstFlag = on; }
  virtual bool firstFlag() const { return m_firstFlag; }
  virtual void setSecondFlag(bool on) { m_secondFlag = on; }
  virtual bool secondFlag() const { return m_secondFlag; }
  virtual void setThirdFlag(bool on) { m_thirdFlag = on; }
  virtual bool thirdFlag() const { return m_thirdFlag; }
  virtual void setColor(const OdCmRawColor& color) { m_color = color; }
  virtual OdCmRawColor color() const { return m_color; }
  virtual void setFirstInteger(OdInt32 value) { m_firstInteger = value; }
  virtual OdInt32 firstInteger() const { return m_firstInteger; }
  // 0 to 200.
  virtual bool setFirstReal(double value);
  virtual double firstReal() const { return m_firstReal; }
  // 0 to 100.
  virtual bool setSecondReal(double value);
  virtual double secondReal() const { return m_secondReal; }
  // 0.01 to 20.
  virtual bool setThirdReal(double value);
  virtual double thirdReal() const { return m_thirdReal; }
  // 0, 1 or 2.
  virtual bool setSecondInteger(OdInt32 value);
  virtual OdInt32 secondInteger() const { return m_secondInteger; }

  // Every field, in order.
  void copyFrom(const OdGiToneOperatorParameters& other);

 private:
  bool m_firstFlag = true;
  bool m_secondFlag = false;
  bool m_thirdFlag = false;
  OdCmRawColor m_color;
  OdInt32 m_firstInteger = 0;
  double m_firstReal = 65.0;
  double m_secondReal = 50.0;
  double m_thirdReal = 1.0;
  OdInt32 m_secondInteger = 2;
};

using OdGiToneOperatorParametersPtr = OdSmartPtr<OdGiToneOperatorParameters>;
// The form embedded in another object, not counted.
using OdGiToneOperatorParametersStatic = OdStaticRxObject<OdGiToneOperatorParameters>;
