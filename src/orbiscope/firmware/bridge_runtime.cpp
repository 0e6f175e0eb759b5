#include "orbiscope/firmware/bridge_runtime.h"

namespace orbiscope {
namespace {

// Stands in while this build carries no GPIO control of its own: the update stops at the port
// discovery, before anything is touched, with a message that says why.
class UnavailableRuntime : public Cp210xRuntime {
  public:
    BridgePorts find_cp2105s_ports() override { throw Cp210xError(MESSAGE); }
    void set_bootm2_value(const std::string&, int) override { throw Cp210xError(MESSAGE); }
    void cp2105_reset(const std::string&) override { throw Cp210xError(MESSAGE); }

  private:
    static constexpr const char* MESSAGE =
        "Управление линиями GPIO моста CP2105 в этой сборке недоступно";
};

}  // namespace

std::unique_ptr<Cp210xRuntime> make_bridge_runtime() {
    return std::make_unique<UnavailableRuntime>();
}

}  // namespace orbiscope
