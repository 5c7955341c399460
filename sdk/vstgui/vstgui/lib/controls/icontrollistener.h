// IControlListener: told about a control's edits and value changes.
#pragma once

#include "../cbuttonstate.h"
#include "../vstguifwd.h"

namespace VSTGUI {

//------------------------------------------------------------------------
class IControlListener
{
public:
	virtual ~IControlListener () noexcept = default;
	/** The control's value changed through the user. */
	virtual void valueChanged (CControl* pControl) = 0;
	/** A click with a modifier or the right button; a non-zero answer swallows the click. */
	virtual int32_t controlModifierClicked (CControl* pControl, CButtonState button)
	{
		(void)pControl;
		(void)button;
		return 0;
	}
	/** An edit gesture begins (before the first valueChanged of the gesture). */
	virtual void controlBeginEdit (CControl* pControl) { (void)pControl; }
	/** The edit gesture ends. */
	virtual void controlEndEdit (CControl* pControl) { (void)pControl; }
	virtual void controlTagWillChange (CControl* pControl) { (void)pControl; }
	virtual void controlTagDidChange (CControl* pControl) { (void)pControl; }
};

//------------------------------------------------------------------------
} // VSTGUI
