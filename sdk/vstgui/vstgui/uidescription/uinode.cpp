// Expat reader for the element tree of a UI description.
#include "vstgui/uidescription/uinode.h"

#include <expat.h>

#include <climits>

namespace VSTGUI {
namespace Detail {
namespace {

//------------------------------------------------------------------------
struct ParseState
{
	// Set by parseXml before parsing starts; the handlers read it for line numbers and to stop,
	// and parseXml frees it before returning.
	XML_Parser parser {nullptr};
	// Owns the whole tree; the pointers in stack point into it, so they stay valid until root is
	// moved out or destroyed.
	std::unique_ptr<UINode> root;
	// The elements still open, innermost last; the back entry is the parent of the next start tag.
	std::vector<UINode*> stack;
	std::string error;
};

//------------------------------------------------------------------------
void stopWithError (ParseState& state, std::string message)
{
	// Only the first message is kept, so the reason that stopped the parse is the one reported.
	if (state.error.empty ())
		state.error = "line " + std::to_string (XML_GetCurrentLineNumber (state.parser)) + ": " +
		              std::move (message);
	// Stopping without resume makes XML_Parse answer an error status; parseXml then keeps this
	// message instead of expat's own.
	XML_StopParser (state.parser, XML_FALSE);
}

//------------------------------------------------------------------------
void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** atts)
{
	auto& state = *static_cast<ParseState*> (userData);
	// The stack size is the depth of the new element, so at most kMaxNodeDepth elements can be
	// open at once and one more nesting level stops the parse.
	if (static_cast<int> (state.stack.size ()) >= kMaxNodeDepth)
	{
		stopWithError (state, "elements nested deeper than " + std::to_string (kMaxNodeDepth));
		return;
	}
	auto node = std::make_unique<UINode> (name);
	// Expat passes attributes as a null-terminated array of alternating names and values.
	for (size_t i = 0; atts[i] && atts[i + 1]; i += 2)
		node->attributes->setAttribute (atts[i], atts[i + 1]);
	UINode* raw = node.get ();
	// An empty stack means this is the document element, which becomes the root.
	if (state.stack.empty ())
		state.root = std::move (node);
	else
		state.stack.back ()->children.push_back (std::move (node));
	state.stack.push_back (raw);
}

//------------------------------------------------------------------------
void XMLCALL endElement (void* userData, const XML_Char*)
{
	auto& state = *static_cast<ParseState*> (userData);
	if (!state.stack.empty ())
		state.stack.pop_back ();
}

} // anonymous

//------------------------------------------------------------------------
std::unique_ptr<UINode> parseXml (const char* text, size_t length, std::string& error)
{
	// XML_Parse takes its length as int, so longer text is refused before the cast below.
	if (length > static_cast<size_t> (INT_MAX))
	{
		error = "file too large";
		return nullptr;
	}
	ParseState state;
	state.parser = XML_ParserCreate (nullptr);
	if (state.parser == nullptr)
	{
		error = "cannot create the XML parser";
		return nullptr;
	}
	XML_SetUserData (state.parser, &state);
	XML_SetElementHandler (state.parser, startElement, endElement);
	auto status = XML_Parse (state.parser, text, static_cast<int> (length), XML_TRUE);
	// Expat's own message is used only when no handler has set one.
	if (status != XML_STATUS_OK && state.error.empty ())
	{
		state.error = "line " + std::to_string (XML_GetCurrentLineNumber (state.parser)) + ": " +
		              XML_ErrorString (XML_GetErrorCode (state.parser));
	}
	XML_ParserFree (state.parser);
	// A document that parsed without error but produced no element still fails.
	if (!state.error.empty () || !state.root)
	{
		error = state.error.empty () ? "no root element" : state.error;
		return nullptr;
	}
	return std::move (state.root);
}

//------------------------------------------------------------------------
} // Detail
} // VSTGUI
