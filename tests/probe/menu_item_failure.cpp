// Preloaded into the client by the end-to-end tests: the menu library does not make the Nth menu
// item it is asked for (N from QB_FAIL_MENU_ITEM, counted from 1), as when it runs out of
// resources. Every other call goes on to the library.
#include <dlfcn.h>
#include <libdbusmenu-glib/menuitem.h>

#include <cstdlib>

extern "C" DbusmenuMenuitem* dbusmenu_menuitem_new(void) {
  using NewItem = DbusmenuMenuitem* (*)();
  static const auto next = reinterpret_cast<NewItem>(dlsym(RTLD_NEXT, "dbusmenu_menuitem_new"));
  static const char* fail_at = std::getenv("QB_FAIL_MENU_ITEM");
  static int calls = 0;
  if (fail_at && ++calls == std::atoi(fail_at)) return nullptr;
  return next();
}
