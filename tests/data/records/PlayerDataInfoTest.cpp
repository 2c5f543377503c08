/*
 * Pins down what the player records look like in storage: their keys, their auto-save flags and
 * the names and order of their stored fields. It reads these through the PlayerDataInfo base and
 * the field lists of the record classes, then checks how ResUpInfo fills in a missing manifest and
 * which fields count when two manifests are compared.
 */
#include "data/records/PlayerDataInfo.h"

#include <gtest/gtest.h>

#include "data/records/CountInfo.h"
#include "data/records/DeviceInfo.h"
#include "data/records/ResUpInfo.h"
#include "data/records/SettingInfo.h"

using namespace torqly;

TEST(PlayerDataInfoTest, RecordsKnowTheirKeysAutoSaveAndStoredFields) {
    CountInfo count;
    DeviceInfo device;
    ResUpInfo resUp;
    SettingInfo setting;
    struct Case {
        // Only a reference is held, so the records are declared before the loop and outlive it.
        const PlayerDataInfo& record;
        const char* key;
        bool autoSave;
        std::vector<std::string_view> fields;
    };
    for (const Case& c : {
             Case{count,
                  "PDI_CountInfo",
                  true,
                  {"isGuideFinish", "launchTime", "historyMaxScore", "propHole", "propHammer", "propBox",
                   "gameEndlessTotal", "gameEndlessCountToday", "reliveNumToday", "clearNumToday", "date"}},
             Case{device,
                  "PDI_DeviceInfo",
                  false,
                  {"udid", "user_id", "idfa", "is_organic", "af_status", "media_source"}},
             Case{resUp, "PDI_ResUpInfo", false, {"cfg"}},
             Case{setting, "PDI_SettingInfo", false, {"isMusicOff", "isSoundOff", "isVibratorOff"}},
         }) {
        EXPECT_EQ(PlayerDataInfo::KeyFor(c.record.ClassName()), c.key);
        EXPECT_EQ(c.record.isAutoSave(), c.autoSave) << c.key;
        std::vector<std::string_view> names;
        for (const FieldInfo& f : c.record.Class().Fields())
            names.push_back(f.name);
        // Vector equality also compares order and length, so a stored field that is renamed,
        // moved, added or dropped fails here.
        EXPECT_EQ(names, c.fields) << c.key;
    }
    // ResUpCfg is the value held in the cfg field of ResUpInfo and has no row with a key above, so
    // its fields are checked on their own.
    std::vector<std::string_view> cfgFields;
    for (const FieldInfo& f : ResUpCfg::StaticClass().Fields())
        cfgFields.push_back(f.name);
    EXPECT_EQ(cfgFields,
              (std::vector<std::string_view>{"version", "min_app_version", "url_floor", "url_level"}));
}

TEST(PlayerDataInfoTest, ResUpInfoGetsAnEmptyManifestOnlyWhenItHasNone) {
    ResUpInfo r;
    EXPECT_FALSE(r.cfg);
    r.CheckValue();
    ASSERT_TRUE(r.cfg);
    EXPECT_EQ(r.cfg->version, 0);
    EXPECT_FALSE(r.cfg->url_floor);
    EXPECT_FALSE(r.cfg->url_level);

    // With a manifest present, CheckValue must leave it alone; otherwise version would fall from 9
    // back to 0.
    r.cfg->version = 9;
    r.cfg->url_floor = std::vector<std::string>{"a"};
    r.CheckValue();
    EXPECT_EQ(r.cfg->version, 9);

    ResUpCfg a, b;
    a.floor_load = 3;  // the load counters are not part of the stored value
    EXPECT_EQ(a, b);
    b.url_level.emplace();  // an empty list is not an absent one
    EXPECT_NE(a, b);
}
