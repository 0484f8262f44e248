#pragma once
// The fixed identity of the module's application servers.

namespace serveridentity {

inline constexpr char16_t kDcomGuid[] = u"{7C2E5A10-4B8D-4E61-9F03-2A6D81C4E7B9}";
inline constexpr char16_t kDcomName[] = u"ZNmDmovs.ZNmDmovsDmr";
inline constexpr char16_t kNetGuid[] = u"{D41F8B37-0A6C-4C92-B5E8-93F07E2A1C54}";
inline constexpr char16_t kNetName[] = u"ZNmDmovsBD.ZNmDmovs";
inline constexpr char16_t kPublicKeyToken[] = u"5e07b2d94f1c8a36";

} // namespace serveridentity
