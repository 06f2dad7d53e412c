/*
 * Wires a test window to the machine's real processes while keeping a test's commands on its own
 * children. The constructor wraps both real backends in filters and hands them to the window; a
 * test then finds a row with rowOf, selects it, and checks selectionNamesOnly before it issues a
 * command.
 */
#pragma once

#include "ChildOnlyProcessControl.h"
#include "ChildProcess.h"
#include "OwnChildrenSnapshotSource.h"
#include "TestForm.h"

#include "platform/PlatformBackends.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace tervane::testing {

// A window over the real snapshot and process control that lists only this
// test's children and can signal only them.
struct ChildrenForm {
    explicit ChildrenForm(const std::vector<ChildProcess*>& children) {
        std::set<std::uint32_t> pids;
        for (const ChildProcess* child : children) {
            pids.insert(static_cast<std::uint32_t>(child->pid()));
        }
        // The wrapper keeps a reference to the real control, which therefore stays in `backends`,
        // while the snapshot source is moved out. The pids are copied here, so a child forked
        // later is listed but refused.
        auto control = std::make_unique<ChildOnlyProcessControl>(*backends.processControl, pids);
        guard = control.get();
        test.emplace(std::make_unique<OwnChildrenSnapshotSource>(std::move(backends.snapshotSource)),
                     std::move(control));
    }

    // Every selected row must name one of our children before a real command.
    bool selectionNamesOnly(const std::vector<ChildProcess*>& children) {
        const RowSelection selected = test->grid().selection();
        // Both ends are included; a blank row matches no pid and gives false.
        for (int row = selected.top; row <= selected.bottom; ++row) {
            const std::string id = test->grid().cell(kColumnId, row);
            bool ours = false;
            for (const ChildProcess* child : children) {
                ours = ours || id == std::to_string(child->pid());
            }
            if (!ours) {
                return false;
            }
        }
        return true;
    }

    int rowOf(const ChildProcess& child) {
        for (int row = 1; row < test->grid().rowCount(); ++row) {
            if (test->grid().cell(kColumnId, row) == std::to_string(child.pid())) {
                return row;
            }
        }
        return -1;
    }

    // Declared before `test` so that it is destroyed after the window, whose control refers into
    // it.
    PlatformBackends backends = makePlatformBackends();
    ChildOnlyProcessControl* guard = nullptr;
    std::optional<TestForm> test;
};

}  // namespace tervane::testing
