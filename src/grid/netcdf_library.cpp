// Loading the netCDF library on first use (see netcdf_library.h).
#define KVZ_NETCDF_LOADER
#include "grid/netcdf_library.h"

#include <dlfcn.h>

#include "config/config.h"

namespace {

// What a function gives when the library is not there.
template <typename R>
R failure();
// A call to a netCDF function the library cannot supply returns the netCDF "not built" error code
// for int results, and a fixed explanation for string results.
template <>
int failure<int>() {
  return NC_ENOTBUILT;
}
template <>
const char *failure<const char *>() {
  return "the netCDF library cannot be loaded";
}

template <typename F>
struct Missing;
template <typename R, typename... A>
struct Missing<R (*)(A...)> {
  // Takes exactly the real function's parameters and ignores them, so &call has the same pointer
  // type F and can fill the table slot.
  static R call(A...) { return failure<R>(); }
};

template <typename F>
F find(void *library, const char *name) {
  void *symbol = library ? dlsym(library, name) : nullptr;
  // Each function is looked up on its own: with no library, or with a library lacking that symbol,
  // the slot gets Missing<F>::call, so callers never meet a null pointer.
  return symbol ? reinterpret_cast<F>(symbol) : &Missing<F>::call;
}

NetcdfLibrary load() {
  // The configured name is tried first, then the plain libnetcdf.so; the warning is printed only
  // when both fail.
  void *library = dlopen(KVZ_NETCDF_LIBRARY_NAME, RTLD_NOW | RTLD_GLOBAL);
  if (!library) library = dlopen("libnetcdf.so", RTLD_NOW | RTLD_GLOBAL);
  if (!library) MESS_print(kMessWarn, "The netCDF library cannot be loaded: %s\n", dlerror());
  NetcdfLibrary lib{};
#define KVZ_NETCDF_FIND(name) lib.name = find<decltype(&::name)>(library, #name);
  KVZ_NETCDF_FUNCTIONS(KVZ_NETCDF_FIND)
#undef KVZ_NETCDF_FIND
  return lib;
}

}  // namespace

const NetcdfLibrary &netcdf_library() {
  // A function-local static, so load() runs once, on the first call, and every later call shares
  // its result, including a failed load.
  static const NetcdfLibrary lib = load();
  return lib;
}
