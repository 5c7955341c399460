//------------------------------------------------------------------------
// LumBrask: version and maker texts of the factory information and the
// two class rows.
//------------------------------------------------------------------------
#pragma once

namespace Talven {

inline constexpr const char* kVersionString = "1.1.0.0";
/** The SDK version the class rows announce. */
inline constexpr const char* kSdkVersionString = "VST 3.8.1";

inline constexpr const char* kVendorName = "LUM VST";
inline constexpr const char* kVendorUrl = "https://lumvst.example/";
inline constexpr const char* kVendorEmail = "mailto:support@lumvst.example";

//------------------------------------------------------------------------
} // namespace Talven
