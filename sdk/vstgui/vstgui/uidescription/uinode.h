// The element tree of a UI description as read from its XML text.
#pragma once

#include "vstgui/uidescription/uiattributes.h"

#include <memory>
#include <string>
#include <vector>

namespace VSTGUI {
namespace Detail {

//------------------------------------------------------------------------
struct UINode
{
	std::string name;
	SharedPointer<UIAttributes> attributes;
	std::vector<std::unique_ptr<UINode>> children;

	explicit UINode (std::string nodeName)
	: name (std::move (nodeName)), attributes (makeOwned<UIAttributes> ())
	{
	}

	/** the first child element of that name, or nullptr */
	const UINode* getChild (const std::string& childName) const
	{
		for (auto& child : children)
			if (child->name == childName)
				return child.get ();
		return nullptr;
	}
};

//------------------------------------------------------------------------
// Elements nest at most this deep; deeper text is refused rather than risking the
// stack in the recursive view creation.
constexpr int kMaxNodeDepth = 256;

//------------------------------------------------------------------------
/** Reads XML text into an element tree with expat. On failure answers nullptr and sets
    error to a message with the line of the fault. */
std::unique_ptr<UINode> parseXml (const char* text, size_t length, std::string& error);

//------------------------------------------------------------------------
} // Detail
} // VSTGUI
