// Stock creators of CKnobBase, CKnob and CAnimKnob.
#include "vstgui/uidescription/viewcreator/stockviewcreators.h"

#include "vstgui/lib/cbitmap.h"
#include "vstgui/lib/controls/cknob.h"
#include "vstgui/uidescription/uiattributes.h"
#include "vstgui/uidescription/uiviewcreatorattributes.h"

#include <cmath>

namespace VSTGUI {
namespace UIViewCreator {
namespace {

//------------------------------------------------------------------------
constexpr double kPi = 3.14159265358979323846;

//------------------------------------------------------------------------
// Knob angles are written in degrees and kept in radians.
class CKnobBaseCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName () const override { return "CKnobBase"; }
	IdStringPtr getBaseViewName () const override { return "CControl"; }
	UTF8StringPtr getDisplayName () const override { return "Knob Base"; }

	// an abstract class: the element names a concrete knob
	CView* create (const UIAttributes&, const IUIDescription*) const override { return nullptr; }

	// Each angle present in the attributes is converted from degrees to radians before it is
	// stored. For example, a start angle of 135 becomes 135 / 180 * π ≈ 2.356. An attribute that
	// is absent or not a number leaves the knob's current value. The method returns false only
	// when the view is not a CKnobBase.
	bool apply (CView* view, const UIAttributes& attributes, const IUIDescription*) const override
	{
		auto knob = dynamic_cast<CKnobBase*> (view);
		if (knob == nullptr)
			return false;
		// d is reused for every read. Each setter runs only when its own read succeeded, so a
		// value left over from an earlier read is never applied.
		double d = 0.;
		if (attributes.getDoubleAttribute (kAttrAngleStart, d))
			knob->setStartAngle (static_cast<float> (d / 180. * kPi));
		if (attributes.getDoubleAttribute (kAttrAngleRange, d))
			knob->setRangeAngle (static_cast<float> (d / 180. * kPi));
		if (attributes.getDoubleAttribute (kAttrValueInset, d))
			knob->setInsetValue (d);
		// A zoom factor of zero or below is ignored and the current factor is kept. The value
		// inset is passed through with no range check.
		if (attributes.getDoubleAttribute (kAttrZoomFactor, d) && d > 0.)
			knob->setZoomFactor (static_cast<float> (d));
		return true;
	}

	// Appends to names without clearing what is already there.
	bool getAttributeNames (StringList& names) const override
	{
		for (auto name : {&kAttrAngleStart, &kAttrAngleRange, &kAttrValueInset, &kAttrZoomFactor})
			names.emplace_back (*name);
		return true;
	}

	// All four attributes are plain numbers. The angles are typed as floats in degrees even though
	// the knob keeps radians.
	AttrType getAttributeType (const string& name) const override
	{
		if (name == kAttrAngleStart || name == kAttrAngleRange || name == kAttrValueInset ||
		    name == kAttrZoomFactor)
			return kFloatType;
		return kUnknownType;
	}

	// Reverses the conversion in apply by turning radians back into degrees. For example, 2.356
	// rad gives about 135, and floatToString then writes the shortest text that reads back as that
	// float. A name other than the four gives false and leaves value unchanged.
	bool getAttributeValue (CView* view, const string& name, string& value,
	                        const IUIDescription*) const override
	{
		auto knob = dynamic_cast<CKnobBase*> (view);
		if (knob == nullptr)
			return false;
		if (name == kAttrAngleStart)
			value = floatToString (static_cast<float> (knob->getStartAngle () / kPi * 180.));
		else if (name == kAttrAngleRange)
			value = floatToString (static_cast<float> (knob->getRangeAngle () / kPi * 180.));
		else if (name == kAttrValueInset)
			value = UIAttributes::doubleToString (knob->getInsetValue ());
		else if (name == kAttrZoomFactor)
			value = floatToString (knob->getZoomFactor ());
		else
			return false;
		return true;
	}
};

//------------------------------------------------------------------------
struct DrawStyleAttribute
{
	// The attribute's name, compared by value against requested names.
	const std::string* name;
	// The single CKnob draw-style bit that this boolean attribute sets or clears.
	int32_t mask;
};

// One row per boolean draw-style attribute. apply, getAttributeNames, getAttributeType and
// getAttributeValue all walk this table, so adding a row exposes a new attribute in all four at
// once.
const DrawStyleAttribute kKnobDrawStyles[] = {
    {&kAttrCircleDrawing, CKnob::kHandleCircleDrawing},
    {&kAttrCoronaDrawing, CKnob::kCoronaDrawing},
    {&kAttrCoronaFromCenter, CKnob::kCoronaFromCenter},
    {&kAttrCoronaInverted, CKnob::kCoronaInverted},
    {&kAttrCoronaDashDot, CKnob::kCoronaLineDashDot},
    {&kAttrCoronaOutline, CKnob::kCoronaOutline},
    {&kAttrCoronaLineCapButt, CKnob::kCoronaLineCapButt},
    {&kAttrSkipHandleDrawing, CKnob::kSkipHandleDrawing},
};

//------------------------------------------------------------------------
class CKnobCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName () const override { return "CKnob"; }
	IdStringPtr getBaseViewName () const override { return "CKnobBase"; }
	UTF8StringPtr getDisplayName () const override { return "Knob"; }

	// Default 70 by 70 knob with no listener, tag -1 and no images.
	CView* create (const UIAttributes&, const IUIDescription*) const override
	{
		return new CKnob (CRect (0, 0, 70, 70), nullptr, -1, nullptr, nullptr);
	}

	// Colours, line width, corona inset and handle bitmap each change only when their attribute is
	// present and resolves. After that, the draw style is rebuilt bit by bit from the table.
	bool apply (CView* view, const UIAttributes& attributes,
	            const IUIDescription* description) const override
	{
		auto knob = dynamic_cast<CKnob*> (view);
		if (knob == nullptr)
			return false;
		// color is shared by the three colour reads. Only a successful stringToColor call leads to
		// a setter.
		CColor color;
		if (stringToColor (attributes.getAttributeValue (kAttrHandleColor), color, description))
			knob->setColorHandle (color);
		if (stringToColor (attributes.getAttributeValue (kAttrHandleShadowColor), color,
		                   description))
			knob->setColorShadowHandle (color);
		if (stringToColor (attributes.getAttributeValue (kAttrCoronaColor), color, description))
			knob->setCoronaColor (color);
		double d = 0.;
		// A negative handle line width is ignored; zero is accepted.
		if (attributes.getDoubleAttribute (kAttrHandleLineWidth, d) && d >= 0.)
			knob->setHandleLineWidth (d);
		if (attributes.getDoubleAttribute (kAttrCoronaInset, d))
			knob->setCoronaInset (d);
		// An empty handle-bitmap name makes stringToBitmap yield nullptr and true, which clears
		// the handle bitmap. An unknown name leaves the current bitmap in place.
		CBitmap* bitmap = nullptr;
		if (stringToBitmap (attributes.getAttributeValue (kAttrHandleBitmap), bitmap, description))
			knob->setHandleBitmap (bitmap);
		// Works on a copy, so attributes that are absent keep their bits. For example, with only
		// corona drawing set, corona-drawing false and circle-drawing true clear the corona bit
		// and set the circle bit.
		int32_t style = knob->getDrawStyle ();
		for (auto& entry : kKnobDrawStyles)
			applyStyleMask (attributes, *entry.name, entry.mask, style);
		// setDrawStyle is called only when some bit actually changed.
		if (style != knob->getDrawStyle ())
			knob->setDrawStyle (style);
		return true;
	}

	// Lists the six plain attributes first, then every draw-style flag in table order.
	bool getAttributeNames (StringList& names) const override
	{
		for (auto name : {&kAttrHandleColor, &kAttrHandleShadowColor, &kAttrCoronaColor,
		                  &kAttrHandleLineWidth, &kAttrCoronaInset, &kAttrHandleBitmap})
			names.emplace_back (*name);
		for (auto& entry : kKnobDrawStyles)
			names.emplace_back (*entry.name);
		return true;
	}

	AttrType getAttributeType (const string& name) const override
	{
		if (name == kAttrHandleColor || name == kAttrHandleShadowColor || name == kAttrCoronaColor)
			return kColorType;
		if (name == kAttrHandleLineWidth || name == kAttrCoronaInset)
			return kFloatType;
		if (name == kAttrHandleBitmap)
			return kBitmapType;
		for (auto& entry : kKnobDrawStyles)
			if (name == *entry.name)
				return kBooleanType;
		return kUnknownType;
	}

	// A draw-style flag reads back as true when its mask bit is set in the current style. A name
	// that matches neither the plain attributes nor the table gives false.
	bool getAttributeValue (CView* view, const string& name, string& value,
	                        const IUIDescription* desc) const override
	{
		auto knob = dynamic_cast<CKnob*> (view);
		if (knob == nullptr)
			return false;
		if (name == kAttrHandleColor)
			value = colorToString (knob->getColorHandle (), desc);
		else if (name == kAttrHandleShadowColor)
			value = colorToString (knob->getColorShadowHandle (), desc);
		else if (name == kAttrCoronaColor)
			value = colorToString (knob->getCoronaColor (), desc);
		else if (name == kAttrHandleLineWidth)
			value = UIAttributes::doubleToString (knob->getHandleLineWidth ());
		else if (name == kAttrCoronaInset)
			value = UIAttributes::doubleToString (knob->getCoronaInset ());
		else if (name == kAttrHandleBitmap)
			value = bitmapToString (knob->getHandleBitmap (), desc);
		else
		{
			for (auto& entry : kKnobDrawStyles)
			{
				if (name == *entry.name)
				{
					value = UIAttributes::boolToString ((knob->getDrawStyle () & entry.mask) != 0);
					return true;
				}
			}
			return false;
		}
		return true;
	}
};

//------------------------------------------------------------------------
// The film-strip knob. Its attributes are applied before those of CView, which sets
// the final size and then the bitmap; so, unless the element gives the image height,
// the height is taken from the element's size here, and the bitmap then counts its
// images with it.
class CAnimKnobCreator : public ViewCreatorAdapter
{
public:
	IdStringPtr getViewName () const override { return "CAnimKnob"; }
	IdStringPtr getBaseViewName () const override { return "CKnobBase"; }
	UTF8StringPtr getDisplayName () const override { return "Animation Knob"; }

	// Default 70 by 70 film-strip knob with no listener, tag -1 and no background.
	CView* create (const UIAttributes&, const IUIDescription*) const override
	{
		return new CAnimKnob (CRect (0, 0, 70, 70), nullptr, -1, nullptr);
	}

	// Returns false only for views that are not a CAnimKnob. Attributes that are absent or out of
	// range leave the knob's values as they are.
	bool apply (CView* view, const UIAttributes& attributes, const IUIDescription*) const override
	{
		auto knob = dynamic_cast<CAnimKnob*> (view);
		if (knob == nullptr)
			return false;
		bool flag = false;
		if (attributes.getBooleanAttribute (kAttrInverseBitmap, flag))
			knob->setInverseBitmap (flag);

		// An explicit image height above zero wins. Otherwise the height of the element's size is
		// used; for example, size "70, 70" with no image height gives 70. With neither, the knob
		// keeps its current height.
		double height = 0.;
		CPoint size;
		if (attributes.getDoubleAttribute (kAttrHeightOfOneImage, height) && height > 0.)
			knob->setHeightOfOneImage (height);
		else if (attributes.getPointAttribute (kAttrSize, size) && size.y > 0.)
			knob->setHeightOfOneImage (size.y);
		int32_t count = 0;
		// The sub-pixmap count is applied only when it is above zero; zero or negative counts are
		// ignored.
		if (attributes.getIntegerAttribute (kAttrSubPixmaps, count) && count > 0)
			knob->setNumSubPixmaps (count);
		return true;
	}

	bool getAttributeNames (StringList& names) const override
	{
		for (auto name : {&kAttrHeightOfOneImage, &kAttrSubPixmaps, &kAttrInverseBitmap})
			names.emplace_back (*name);
		return true;
	}

	AttrType getAttributeType (const string& name) const override
	{
		if (name == kAttrHeightOfOneImage)
			return kFloatType;
		if (name == kAttrSubPixmaps)
			return kIntegerType;
		if (name == kAttrInverseBitmap)
			return kBooleanType;
		return kUnknownType;
	}

	// Reads back the stored image height, sub-pixmap count and inverse flag. Unknown names give
	// false.
	bool getAttributeValue (CView* view, const string& name, string& value,
	                        const IUIDescription*) const override
	{
		auto knob = dynamic_cast<CAnimKnob*> (view);
		if (knob == nullptr)
			return false;
		if (name == kAttrHeightOfOneImage)
			value = UIAttributes::doubleToString (knob->getHeightOfOneImage ());
		else if (name == kAttrSubPixmaps)
			value = UIAttributes::integerToString (knob->getNumSubPixmaps ());
		else if (name == kAttrInverseBitmap)
			value = UIAttributes::boolToString (knob->getInverseBitmap ());
		else
			return false;
		return true;
	}
};

} // anonymous

//------------------------------------------------------------------------
const IViewCreator& knobBaseCreator ()
{
	// A function-local static built on first call. C++ makes that first construction thread-safe,
	// and the instance lives until program exit, so the returned reference stays valid.
	static const CKnobBaseCreator instance;
	return instance;
}

//------------------------------------------------------------------------
const IViewCreator& knobCreator ()
{
	// Built once on first call and kept for the program's lifetime.
	static const CKnobCreator instance;
	return instance;
}

//------------------------------------------------------------------------
const IViewCreator& animKnobCreator ()
{
	static const CAnimKnobCreator instance;
	// Built once on first call and kept for the program's lifetime.
	return instance;
}

//------------------------------------------------------------------------
} // UIViewCreator
} // VSTGUI
