// The Windows popup menu: the native menu built from an option menu, and the modal menu
// driven by keys posted from a timer while it is up.
#include "vstgui/lib/cframe.h"
#include "vstgui/lib/controls/coptionmenu.h"
#include "vstgui/lib/platform/iplatformframe.h"
#include "vstgui/lib/platform/win32/win32optionmenu.h"
#include <windows.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace VSTGUI {
namespace {

//------------------------------------------------------------------------
// One, separator, Two (checked), Three (disabled), a title, More > (A, B & C)
SharedPointer<COptionMenu> makeMenu ()
{
	auto menu = makeOwned<COptionMenu> ();
	menu->addEntry ("One");
	menu->addSeparator ();
	menu->addEntry ("Two")->setChecked (true);
	menu->addEntry ("Three")->setEnabled (false);
	menu->addEntry ("H\xc3\xb6he")->setIsTitle (true);
	auto more = makeOwned<COptionMenu> ();
	more->addEntry ("A");
	more->addEntry ("B & C");
	menu->addEntry (more, "More");
	return menu;
}

std::wstring textOf (HMENU menu, UINT position)
{
	wchar_t buffer[64] {};
	GetMenuStringW (menu, position, buffer, 64, MF_BYPOSITION);
	return buffer;
}

//------------------------------------------------------------------------
TEST (Win32MenuTest, BuildsEntriesChecksAndSubmenus)
{
	auto menu = makeMenu ();
	std::vector<PlatformOptionMenuResult> commands;
	auto native = static_cast<HMENU> (Win32::createNativeMenu (menu, commands));
	ASSERT_TRUE (native);
	ASSERT_EQ (GetMenuItemCount (native), 6);
	EXPECT_EQ (textOf (native, 0), L"One");
	EXPECT_TRUE (GetMenuState (native, 1, MF_BYPOSITION) & MF_SEPARATOR);
	EXPECT_TRUE (GetMenuState (native, 2, MF_BYPOSITION) & MF_CHECKED);
	EXPECT_FALSE (GetMenuState (native, 0, MF_BYPOSITION) & (MF_CHECKED | MF_GRAYED | MF_DISABLED));
	EXPECT_TRUE (GetMenuState (native, 3, MF_BYPOSITION) & MF_GRAYED);
	EXPECT_EQ (textOf (native, 4), L"H\u00f6he"); // UTF-8 to UTF-16
	EXPECT_TRUE (GetMenuState (native, 4, MF_BYPOSITION) & MF_DISABLED);
	auto sub = GetSubMenu (native, 5);
	ASSERT_TRUE (sub);
	EXPECT_EQ (textOf (native, 5), L"More");
	ASSERT_EQ (GetMenuItemCount (sub), 2);
	EXPECT_EQ (textOf (sub, 1), L"B && C"); // shown as "B & C", not as a mnemonic

	// each command id names its menu and index (separators counted)
	const std::vector<std::pair<UINT, std::pair<COptionMenu*, int32_t>>> expected {
	    {GetMenuItemID (native, 0), {menu.get (), 0}},
	    {GetMenuItemID (native, 2), {menu.get (), 2}},
	    {GetMenuItemID (sub, 1), {menu->getSubMenu (5), 1}}};
	for (const auto& e : expected)
	{
		ASSERT_GE (e.first, 1u);
		ASSERT_LE (e.first, commands.size ());
		EXPECT_EQ (commands[e.first - 1].menu, e.second.first);
		EXPECT_EQ (commands[e.first - 1].index, e.second.second);
	}
	DestroyMenu (native);

	// a menu that contains itself stops at a fixed depth
	auto loop = makeOwned<COptionMenu> ();
	loop->addEntry ("x");
	loop->addEntry (loop, "again"); // the item keeps the submenu
	native = static_cast<HMENU> (Win32::createNativeMenu (loop, commands));
	ASSERT_TRUE (native);
	DestroyMenu (native);
	loop->removeAllEntry ();
}

//------------------------------------------------------------------------
// What the timer does once the menu is up: post keys (a character for '\r'), or end it.
struct Script
{
	std::vector<UINT> keys;
	bool endMenu {false};
};
Script script;
HWND keyTarget {nullptr};
RECT menuRect {};
bool sawMenu {false};

void CALLBACK driveMenu (HWND, UINT, UINT_PTR id, DWORD)
{
	KillTimer (nullptr, id);
	auto window = FindWindowW (reinterpret_cast<LPCWSTR> (MAKEINTATOM (32768)), nullptr);
	sawMenu = window != nullptr;
	if (window)
		GetWindowRect (window, &menuRect);
	if (script.endMenu || !window)
	{
		EndMenu ();
		return;
	}
	for (auto key : script.keys)
	{
		if (key == '\r')
			PostMessageW (keyTarget, WM_CHAR, '\r', 1);
		else
			PostMessageW (keyTarget, WM_KEYDOWN, key, 1);
	}
}

void CALLBACK safetyEnd (HWND, UINT, UINT_PTR id, DWORD)
{
	KillTimer (nullptr, id);
	EndMenu ();
}

//------------------------------------------------------------------------
TEST (Win32MenuTest, PopsUpAtItsPlaceAndReportsTheChoiceOnce)
{
	auto host = CreateWindowExW (0, L"STATIC", L"host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 40, 40,
	                             400, 300, nullptr, nullptr, GetModuleHandleW (nullptr), nullptr);
	ASSERT_TRUE (host);
	auto frame = new CFrame (CRect (0, 0, 200, 100), nullptr);
	ASSERT_TRUE (frame->open (host, PlatformType::kHWND));
	auto window = static_cast<HWND> (frame->getPlatformFrame ()->getPlatformRepresentation ());
	keyTarget = window;
	SetForegroundWindow (host);

	auto menu = makeMenu ();
	auto more = menu->getSubMenu (5);
	struct Case
	{
		const char* name;
		Script script;
		COptionMenu* chosenMenu; // null: nothing chosen
		int32_t index;
	};
	const std::vector<Case> cases {
	    {"first entry", {{VK_DOWN, '\r'}, false}, menu, 0},
	    {"past the separator", {{VK_DOWN, VK_DOWN, '\r'}, false}, menu, 2},
	    {"in the submenu", {{VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_DOWN, VK_RIGHT, VK_DOWN, '\r'}, false}, more, 1},
	    {"escape", {{VK_ESCAPE}, false}, nullptr, -1},
	    {"ended", {{}, true}, nullptr, -1}};
	for (const auto& c : cases)
	{
		SCOPED_TRACE (c.name);
		script = c.script;
		sawMenu = false;
		int calls = 0;
		SetTimer (nullptr, 0, 150, &driveMenu);
		const auto safety = SetTimer (nullptr, 0, 5000, &safetyEnd);
		ASSERT_TRUE (menu->popup (frame, CPoint (30, 40), [&] (COptionMenu*) { ++calls; }));
		KillTimer (nullptr, safety);
		EXPECT_TRUE (sawMenu);
		EXPECT_EQ (calls, 1);
		EXPECT_FALSE (menu->isPopupActive ());
		int32_t index = -1;
		auto chosen = menu->getLastItemMenu (index);
		if (c.chosenMenu)
		{
			EXPECT_EQ (chosen, c.chosenMenu);
			EXPECT_EQ (index, c.index);
		}
		else
			EXPECT_EQ (menu->getLastResult (), -1);
		// the menu opened at the given place, on the screen
		POINT p {30, 40};
		ClientToScreen (window, &p);
		EXPECT_EQ (menuRect.left, p.x);
		EXPECT_EQ (menuRect.top, p.y);
	}
	EXPECT_EQ (menu->getFrame (), nullptr); // the free-standing menu left the frame again
	frame->close ();
	DestroyWindow (host);
}

//------------------------------------------------------------------------
} // anonymous
} // VSTGUI
