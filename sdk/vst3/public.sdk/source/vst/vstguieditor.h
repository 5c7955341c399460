//------------------------------------------------------------------------
// Project     : VST SDK layer
// Filename    : public.sdk/source/vst/vstguieditor.h
// Description : Editor view base for VSTGUI editors
//------------------------------------------------------------------------
#pragma once

#include "public.sdk/source/vst/vsteditcontroller.h"

#include "pluginterfaces/gui/iplugviewcontentscalesupport.h"

#include "vstgui/lib/cframe.h"
#include "vstgui/lib/cvstguitimer.h"
#if SMTG_OS_LINUX
#include "vstgui/lib/platform/linux/x11platform.h"
#endif

namespace Steinberg {
namespace Vst {

//------------------------------------------------------------------------
/** An IPlugView whose content is a VSTGUI CFrame.

    The host attaches the view to a parent window ("X11EmbedWindowID" on Linux,
    "HWND" on Windows), which calls open () with that window, and removes it, which
    calls close (); this may happen many times in the life of one view. On Linux the
    host's Linux::IRunLoop is taken from the IPlugFrame that setFrame () gave and
    handed to the UI library (getRunLoop) for the window's file descriptor and
    timers. On Windows the frame's window lives on the thread's own message loop
    and its timers are the system's.

    Reference counting: the view is an FObject; the UI library's remember and
    forget add and drop the same references, so a menu entry that names the
    editor as its target keeps the whole view alive.

    Main thread only. */
class VSTGUIEditor : public EditorView,
                     public VSTGUI::VSTGUIEditorInterface,
                     public VSTGUI::CBaseObject,
                     public IPlugViewContentScaleSupport
{
public:
	/** controller: the edit controller (an EditController); size: the initial view size. */
	VSTGUIEditor (void* controller, ViewRect* size = nullptr);

	/** Builds the frame in parent; false when it cannot be made. */
	virtual bool PLUGIN_API open (void* parent, const VSTGUI::PlatformType& platformType =
	                                                VSTGUI::PlatformType::kDefaultNative) = 0;
	/** Takes the frame down; the view may be opened again afterwards. */
	virtual void PLUGIN_API close () = 0;

	/** The interval of the frame's idle calls (milliseconds), which redraw the views that
	    report themselves dirty; they run while the view is attached. */
	void setIdleRate (int32 millisec);

	/** Tell the host that the user starts (ends) editing the parameter index. */
	void beginEdit (int32 index) override;
	void endEdit (int32 index) override;

	//---from IPlugView-------
	/** Opens the editor in parent; kResultFalse, and nothing stays open, when the platform
	    type is not supported, the view is attached already, or open () fails. */
	tresult PLUGIN_API attached (void* parent, FIDString type) SMTG_OVERRIDE;
	/** Closes the editor; kResultFalse when it is not attached. */
	tresult PLUGIN_API removed () SMTG_OVERRIDE;
	tresult PLUGIN_API onSize (ViewRect* newSize) SMTG_OVERRIDE;
	tresult PLUGIN_API isPlatformTypeSupported (FIDString type) SMTG_OVERRIDE;
	tresult PLUGIN_API setFrame (IPlugFrame* frame) SMTG_OVERRIDE;

	//---from IPlugViewContentScaleSupport-------
	tresult PLUGIN_API setContentScaleFactor (ScaleFactor factor) SMTG_OVERRIDE
	{
		(void)factor;
		return kResultFalse;
	}

	//---from VSTGUIEditorInterface-------
	int32_t getKnobMode () const override;

	//---from CBaseObject: one count with the FObject-------
	void remember () override { addRef (); }
	void forget () override { release (); }
	int32_t getNbReference () const override
	{
		return const_cast<VSTGUIEditor*> (this)->getRefCount ();
	}

	OBJ_METHODS (VSTGUIEditor, EditorView)
	DEFINE_INTERFACES
		DEF_INTERFACE (IPlugViewContentScaleSupport)
	END_DEFINE_INTERFACES (EditorView)
	REFCOUNT_METHODS (EditorView)

protected:
	~VSTGUIEditor () override;

	/** The platform type of the host's window on this platform. */
	static constexpr VSTGUI::PlatformType kNativePlatformType =
#if SMTG_OS_WINDOWS
	    VSTGUI::PlatformType::kHWND;
#else
	    VSTGUI::PlatformType::kX11EmbedWindowID;
#endif

#if SMTG_OS_LINUX
	/** The host's run loop as the UI library sees it while the view is attached (null when
	    the host's IPlugFrame offers none). removed () unregisters whatever is left on it. */
	VSTGUI::X11::IRunLoop* getRunLoop () const { return runLoop; }

	VSTGUI::SharedPointer<VSTGUI::X11::IRunLoop> runLoop;
#endif
	VSTGUI::SharedPointer<VSTGUI::CVSTGUITimer> timer;
	int32 idleRate {100};

private:
	void updateRunLoop ();
	void releaseRunLoop ();
	void stopTimer ();
};

//------------------------------------------------------------------------
/** Sets the UI library up for this module: its resource folder (the bundle's
    Contents/Resources, found from the module's own path, unless a folder is set
    already) and the update handler through which parameters tell their editors
    about changes. Runs on module entry; safe to call again, later calls only add
    what is missing. */
void initVSTGUIModule ();
/** Undoes initVSTGUIModule; runs on module exit. */
void exitVSTGUIModule ();

//------------------------------------------------------------------------
} // namespace Vst
} // namespace Steinberg
