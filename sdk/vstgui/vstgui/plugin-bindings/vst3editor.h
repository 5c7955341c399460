// VST3Editor: a VST3 editor view built from a UI description.
//
// The editor reads the UI description file (in the module's resource folder)
// when it is made and builds the named template each time the host opens its
// window. Every control whose tag names a parameter of the edit controller is
// bound to it: it shows the parameter's value (a CParamDisplay its text) and
// follows its changes, and the user's edits reach the host as beginEdit,
// performEdit, endEdit through the controller, which takes the new value too.
//
// Zoom: the frame is zoomed to the zoom factor times the host's content scale
// factor and its size is the template's size times both; a new size is asked of
// the host (IPlugFrame::resizeView) and a refused one leaves zoom and size as
// they were. Menu entries of command category "Zoom" (the tag an index into the
// allowed zoom factors) set the zoom factor.
//
// Context menu: a right click (that button alone) builds a menu from the
// delegate, a "UI Zoom" submenu when there are allowed zoom factors, and the
// entries of the IContextMenuController2 controllers of the views under the
// mouse; when the host's component handler offers context menus
// (IComponentHandler3) the entries are appended to the host's menu, else the
// menu pops up on its own. Either popup runs once the frame's dispatch of the
// click is over.
//
// Main thread only.
#pragma once

#include "public.sdk/source/vst/vstguieditor.h"

#include "pluginterfaces/base/smartpointer.h"
#include "pluginterfaces/vst/ivstplugview.h"

#include "vstgui/lib/cmenuitem.h"
#include "vstgui/lib/controls/coptionmenu.h"
#include "vstgui/uidescription/icontroller.h"
#include "vstgui/uidescription/uidescription.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace VSTGUI {

class VST3Editor;
class UIAttributes;
class ParameterChangeListener;

//------------------------------------------------------------------------
/** A view's controller that adds entries to the editor's context menu. */
class IContextMenuController2
{
public:
	virtual ~IContextMenuController2 () noexcept = default;
	virtual void appendContextMenuItems (COptionMenu& contextMenu, CView* view,
	                                     const CPoint& where) = 0;
};

/** The view attribute under which a view keeps its controller (an IController*). */
static constexpr CViewAttributeID kCViewControllerAttribute = 0x69637472; // 'ictr'

//------------------------------------------------------------------------
/** What a VST3Editor asks of its delegate (the edit controller, when it is one). */
class IVST3EditorDelegate
{
public:
	virtual ~IVST3EditorDelegate () noexcept = default;

	/** a view for a "custom-view-name", or nullptr */
	virtual CView* createCustomView (UTF8StringPtr name, const UIAttributes& attributes,
	                                 const IUIDescription* description, VST3Editor* editor) = 0;
	/** every view once it is made; returns the view to keep */
	virtual CView* verifyView (CView* view, const UIAttributes& attributes,
	                           const IUIDescription* description, VST3Editor* editor) = 0;
	/** the parameter at pos (frame coordinates), for the host's context menu */
	virtual bool findParameter (const CPoint& pos, Steinberg::Vst::ParamID& paramID,
	                            VST3Editor* editor) = 0;
	/** a parameter that the host must not see through the editor */
	virtual bool isPrivateParameter (const Steinberg::Vst::ParamID paramID) = 0;
	virtual void didOpen (VST3Editor* editor) = 0;
	virtual void willClose (VST3Editor* editor) = 0;
	virtual IController* createSubController (UTF8StringPtr name,
	                                          const IUIDescription* description,
	                                          VST3Editor* editor) = 0;
	/** the start of the context menu at pos (frame coordinates), owned by the caller, or
	    nullptr */
	virtual COptionMenu* createContextMenu (const CPoint& pos, VST3Editor* editor) = 0;
	virtual void onZoomChanged (VST3Editor* editor, double newZoom) = 0;
};

//------------------------------------------------------------------------
/** The default answers: no custom views or sub-controllers, no menu, no private
    parameters, nothing done on open, close and zoom. */
class VST3EditorDelegate : public IVST3EditorDelegate
{
public:
	CView* createCustomView (UTF8StringPtr, const UIAttributes&, const IUIDescription*,
	                         VST3Editor*) override
	{
		return nullptr;
	}
	CView* verifyView (CView* view, const UIAttributes&, const IUIDescription*,
	                   VST3Editor*) override
	{
		return view;
	}
	bool findParameter (const CPoint&, Steinberg::Vst::ParamID&, VST3Editor*) override
	{
		return false;
	}
	bool isPrivateParameter (const Steinberg::Vst::ParamID) override { return false; }
	void didOpen (VST3Editor*) override {}
	void willClose (VST3Editor*) override {}
	IController* createSubController (UTF8StringPtr, const IUIDescription*, VST3Editor*) override
	{
		return nullptr;
	}
	COptionMenu* createContextMenu (const CPoint&, VST3Editor*) override { return nullptr; }
	void onZoomChanged (VST3Editor*, double) override {}
};

//------------------------------------------------------------------------
class VST3Editor : public Steinberg::Vst::VSTGUIEditor,
                   public Steinberg::Vst::IParameterFinder,
                   public IController,
                   public IViewAddedRemovedObserver,
                   public IMouseObserver,
                   public CommandMenuItemTargetAdapter
{
public:
	using ParamID = Steinberg::Vst::ParamID;
	using tresult = Steinberg::tresult;
	using ViewRect = Steinberg::ViewRect;

	/** Reads xmlFile (a name in the resource folder, or an absolute path); the template
	    templateName is built when the window opens. The controller is the delegate when it
	    is an IVST3EditorDelegate. A missing or malformed file, or an unknown template,
	    leaves an editor whose window does not open. */
	VST3Editor (Steinberg::Vst::EditController* controller, UTF8StringPtr templateName,
	            UTF8StringPtr xmlFile);

	//-- zoom
	/** The zoom factor (above 0); the window, when open, follows. */
	void setZoomFactor (double factor);
	double getZoomFactor () const { return zoomFactor; }
	/** The factors that the context menu offers; empty: no zoom entries. */
	void setAllowedZoomFactors (std::vector<double> zoomFactors);
	double getContentScaleFactor () const { return contentScaleFactor; }

	/** The UI description, null when it could not be read. */
	const UIDescription* getUIDescription () const;
	/** The template's size at zoom 1 (empty when there is none). */
	CPoint getTemplateSize () const { return templateSize; }

	//-- IPlugView
	tresult PLUGIN_API onSize (ViewRect* newSize) override;
	tresult PLUGIN_API canResize () override { return Steinberg::kResultTrue; }
	tresult PLUGIN_API checkSizeConstraint (ViewRect* rect) override;
	//-- IPlugViewContentScaleSupport
	tresult PLUGIN_API setContentScaleFactor (ScaleFactor factor) override;
	//-- IParameterFinder (positions in view pixels, which are frame coordinates)
	tresult PLUGIN_API findParameter (Steinberg::int32 xPos, Steinberg::int32 yPos,
	                                  ParamID& resultTag) override;

	//-- IMouseObserver
	void onMouseEntered (CView*, CFrame*) override {}
	void onMouseExited (CView*, CFrame*) override {}
	void onMouseEvent (MouseEvent& event, CFrame* frame) override;

	//-- ICommandMenuItemTarget
	bool validateCommandMenuItem (CCommandMenuItem* item) override;
	bool onCommandMenuItemSelected (CCommandMenuItem* item) override;

	DEFINE_INTERFACES
		DEF_INTERFACE (Steinberg::Vst::IParameterFinder)
	END_DEFINE_INTERFACES (VSTGUIEditor)
	REFCOUNT_METHODS (VSTGUIEditor)

protected:
	~VST3Editor () noexcept override;

	bool PLUGIN_API open (void* parent, const PlatformType& type) override;
	void PLUGIN_API close () override;
	/** Puts the built frame into the parent window (X11 on Linux, HWND on Windows). */
	virtual bool openFrame (void* parent, PlatformType type);

	//-- VSTGUIEditorInterface
	bool beforeSizeChange (const CRect& newSize, const CRect& oldSize) override;
	void onScaleFactorChanged (double newScaleFactor) override;

	//-- IController / IControlListener
	void valueChanged (CControl* control) override;
	void controlBeginEdit (CControl* control) override;
	void controlEndEdit (CControl* control) override;
	void controlTagWillChange (CControl* control) override;
	void controlTagDidChange (CControl* control) override;
	CView* createView (const UIAttributes& attributes, const IUIDescription* description) override;
	CView* verifyView (CView* view, const UIAttributes& attributes,
	                   const IUIDescription* description) override;
	IController* createSubController (UTF8StringPtr name,
	                                  const IUIDescription* description) override;

	//-- IViewAddedRemovedObserver
	void onViewAdded (CFrame* frame, CView* view) override;
	void onViewRemoved (CFrame* frame, CView* view) override;

	IVST3EditorDelegate* delegate {nullptr};
	std::vector<double> allowedZoomFactors;

private:
	bool applyZoom ();
	ViewRect zoomedRect () const;
	/** Device pixels (the host's unit) per frame unit: the frame window's scale. */
	double windowScale () const;
	/** A size in frame units as the window's device pixels, rounded as the window rounds. */
	ViewRect toDeviceRect (double width, double height) const;
	/** Tells the host the open frame's size in device pixels (else zoomedRect ()), when it
	    differs from rect. */
	void followWindowScale ();
	ParameterChangeListener* getParameterChangeListener (ParamID tag) const;
	void bindControl (CControl* control);
	void unbindControl (CControl* control);
	void showContextMenu (MouseEvent& event, CFrame* frame);

	SharedPointer<UIDescription> description;
	std::string templateName;
	CPoint templateSize;
	double zoomFactor {1.};
	double contentScaleFactor {1.};
	/** The host has set a content scale: the window's own scale (its DPI on Windows) must
	    not scale the content a second time. */
	bool hostScalesContent {false};
	bool inOpen {false};
	bool inScaleChange {false};
	bool inResizeRequest {false};
	bool inHostResize {false};
	std::map<ParamID, Steinberg::IPtr<ParameterChangeListener>> paramChangeListeners;
};

//------------------------------------------------------------------------
} // VSTGUI
