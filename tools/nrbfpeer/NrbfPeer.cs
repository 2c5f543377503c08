// Writes the player records with the runtime's BinaryFormatter, so our own writer can be checked
// byte for byte. Build and run: see README.md beside this file.
using System;
using System.Collections.Generic;
using System.IO;
using System.Runtime.Serialization.Formatters.Binary;

[Serializable]
public abstract class PlayerDataInfo
{
    [NonSerialized] public string _prefsKey;
    [NonSerialized] public string _lastSaveStr;
    public abstract bool isAutoSave { get; }
}

[Serializable]
public class CountInfo : PlayerDataInfo
{
    public bool isGuideFinish;
    public int launchTime;
    public int historyMaxScore;
    public int propHole;
    public int propHammer;
    public int propBox;
    public int gameEndlessTotal;
    public int gameEndlessCountToday;
    public int reliveNumToday;
    public int clearNumToday;
    public string date;
    public override bool isAutoSave { get { return true; } }
}

[Serializable]
public class DeviceInfo : PlayerDataInfo
{
    public string udid;
    public long user_id;
    public string idfa;
    public bool is_organic;
    public string af_status;
    public string media_source;
    public override bool isAutoSave { get { return false; } }
}

[Serializable]
public class SettingInfo : PlayerDataInfo
{
    public bool isMusicOff;
    public bool isSoundOff;
    public bool isVibratorOff;
    public override bool isAutoSave { get { return false; } }
}

[Serializable]
public class ResUpCfg
{
    public long version;
    public int min_app_version;
    public List<string> url_floor;
    public List<string> url_level;
    [NonSerialized] public int floor_load;
    [NonSerialized] public int level_load;
}

[Serializable]
public class ResUpInfo : PlayerDataInfo
{
    public ResUpCfg cfg;
    public override bool isAutoSave { get { return false; } }
}

public static class NrbfPeer
{
    // Distinct string instances, as a record read from storage or the network has.
    static string S(string s) { return new string(s.ToCharArray()); }

    static List<string> L(params string[] items)
    {
        var list = new List<string>();
        foreach (var s in items) list.Add(S(s));
        return list;
    }

    static void Write(string dir, string name, object graph)
    {
        using (var fs = File.Create(Path.Combine(dir, name + ".bin")))
            new BinaryFormatter().Serialize(fs, graph);
    }

    static string Show(object o)
    {
        if (o == null) return "null";
        if (o is string) return "\"" + o + "\"";
        var list = o as System.Collections.IList;
        if (list != null)
        {
            var items = new List<string>();
            foreach (var item in list) items.Add(Show(item));
            return "[" + string.Join(",", items.ToArray()) + "]";
        }
        if (!o.GetType().IsClass) return o.ToString();
        var parts = new List<string>();
        foreach (var f in o.GetType().GetFields())
            if (!f.IsNotSerialized) parts.Add(f.Name + "=" + Show(f.GetValue(o)));
        return o.GetType().Name + "{" + string.Join(" ", parts.ToArray()) + "}";
    }

    public static int Main(string[] args)
    {
        // --read FILE...: print what the runtime reads from files our writer made.
        if (args.Length > 0 && args[0] == "--read")
        {
            for (int i = 1; i < args.Length; i++)
                using (var fs = File.OpenRead(args[i]))
                    Console.WriteLine(Path.GetFileName(args[i]) + ": " + Show(new BinaryFormatter().Deserialize(fs)));
            return 0;
        }
        string dir = args.Length > 0 ? args[0] : ".";
        Directory.CreateDirectory(dir);

        Write(dir, "CountInfo_new", new CountInfo());
        Write(dir, "CountInfo_full", new CountInfo {
            isGuideFinish = true, launchTime = 7, historyMaxScore = int.MaxValue, propHole = -1,
            propHammer = int.MinValue, propBox = 3, gameEndlessTotal = 1000, gameEndlessCountToday = 12,
            reliveNumToday = 2, clearNumToday = 0, date = S("9/1/2024") });
        Write(dir, "DeviceInfo_mixed", new DeviceInfo {
            udid = S("0f8fad5b-d9cb-469f-a165-70867728950e"), user_id = long.MinValue, idfa = S(""),
            is_organic = true, af_status = null, media_source = S("Ünïcødé ✓ 日本語 \U0001F600") });
        Write(dir, "SettingInfo_mixed", new SettingInfo { isMusicOff = true, isSoundOff = false, isVibratorOff = true });
        Write(dir, "ResUpInfo_nullcfg", new ResUpInfo());
        Write(dir, "ResUpInfo_nolists", new ResUpInfo { cfg = new ResUpCfg { version = 5 } });
        Write(dir, "ResUpInfo_emptylists", new ResUpInfo { cfg = new ResUpCfg { version = 6, url_floor = L(), url_level = L() } });
        Write(dir, "ResUpInfo_lists", new ResUpInfo { cfg = new ResUpCfg {
            version = 20240901123L, min_app_version = 2,
            url_floor = L("https://cdn.example/a/Floors1_100.json"),
            url_level = L("l1", "l2", "l3", "l4", "l5") } });
        Write(dir, "ResUpInfo_onenull", new ResUpInfo { cfg = new ResUpCfg { version = 1, url_floor = null, url_level = L("", "x") } });
        // A list with a null item and a repeated string instance: the reader must take both.
        string shared = S("same");
        var odd = new List<string>();
        odd.Add(shared); odd.Add(shared); odd.Add(S("other")); odd.Add(shared);
        for (int i = 0; i < 300; i++) odd.Add(S("n" + i));
        Write(dir, "ResUpInfo_shared", new ResUpInfo { cfg = new ResUpCfg { version = 2, url_floor = odd, url_level = odd } });
        var withNull = new List<string>();
        withNull.Add(S("a")); withNull.Add(null);
        Write(dir, "ResUpInfo_nullitem", new ResUpInfo { cfg = new ResUpCfg { version = 3, url_floor = withNull, url_level = L() } });
        // A list of records at the root, as the table config files hold them.
        Write(dir, "CountInfoList_two", new List<CountInfo> {
            new CountInfo { launchTime = 1, date = S("9/1/2024") },
            new CountInfo { launchTime = 2, date = S("9/2/2024") } });
        return 0;
    }
}
