// CTextLabel: a display that shows a fixed text.
#pragma once

#include "../cstring.h"
#include "cparamdisplay.h"

namespace VSTGUI {

//------------------------------------------------------------------------
class CTextLabel : public CParamDisplay
{
public:
	enum TextTruncateMode
	{
		kTruncateNone = 0,
		kTruncateHead,
		kTruncateTail
	};

	CTextLabel (const CRect& size, UTF8StringPtr txt = nullptr, CBitmap* background = nullptr,
	            const int32_t style = 0);
	CTextLabel (const CTextLabel& textLabel);

	virtual void setText (const UTF8String& txt);
	virtual const UTF8String& getText () const { return text; }

	/** How a text too wide for the label is shortened ("..." at the head or tail). */
	virtual void setTextTruncateMode (TextTruncateMode mode);
	TextTruncateMode getTextTruncateMode () const { return textTruncateMode; }
	/** The text as last drawn (after truncation). */
	const UTF8String& getTruncatedText () const { return truncatedText; }

	void draw (CDrawContext* context) override;
	bool sizeToFit () override;
	CView* newCopy () const override { return new CTextLabel (*this); }

protected:
	void calculateTruncatedText (CDrawContext* context);

	TextTruncateMode textTruncateMode {kTruncateNone};
	UTF8String text;
	UTF8String truncatedText;
};

//------------------------------------------------------------------------
} // VSTGUI
