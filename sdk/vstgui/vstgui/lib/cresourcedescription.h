// Names a resource (a bitmap file) by name or by number.
#pragma once

#include "vstguifwd.h"
#include <cstdint>
#include <string>

namespace VSTGUI {

//------------------------------------------------------------------------
class CResourceDescription
{
public:
	// The type tells whether id or name is the meaningful field.
	enum Type : uint32_t
	{
		kIntegerType,
		kStringType,
		kUnknownType
	};

	CResourceDescription () = default;
	CResourceDescription (int32_t id) : type (kIntegerType), id (id) {}
	// A null name becomes an empty string and still counts as kStringType.
	CResourceDescription (UTF8StringPtr name) : type (kStringType), name (name ? name : "") {}
	CResourceDescription (const std::string& name) : type (kStringType), name (name) {}

	// A default-constructed description stays kUnknownType, with id 0 and an empty name.
	Type type {kUnknownType};
	int32_t id {0};
	std::string name;
};

//------------------------------------------------------------------------
} // VSTGUI
