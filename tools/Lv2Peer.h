/*
 * Hosts one plug-in so that it can be run repeatedly on fixed buffers. The constructor does all
 * the setup: it finds the plug-in by URI, builds the host features, instantiates, connects each
 * port to memory the object owns, fills the inputs and activates. A failure leaves a message in
 * error() and no instance, so callers check that before calling run(), which tests nothing itself.
 * The plug-in is handed addresses inside this object, which is why it cannot be copied.
 */
#pragma once

// One LV2 plug-in loaded through lilv as lv2bench loads it: every control at its default,
// quiet noise on the audio inputs, the options feature (block lengths and sample rate)
// offered, which some plug-ins require. Shared by tools/Lv2PeerBench.cpp and the
// benchmarks that time our processor against a peer in the same process.
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

class Lv2Peer
{
public:
    /** Loads and activates the plug-in; error() says why when it could not. */
    Lv2Peer (const char* uriText, int32_t blockSize, float rate) : block (blockSize), sampleRate (rate)
    {
        world = lilv_world_new();
        lilv_world_load_all (world);
        uri = lilv_new_uri (world, uriText);
        // The returned plug-in belongs to the world, so it is never freed here.
        const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
        if (plugin == nullptr)
        {
            problem = "not found";
            return;
        }

        mapFeature.handle = this;
        mapFeature.map = map;
        unmapFeature.handle = this;
        unmapFeature.unmap = unmap;
        // These are the first two URIs mapped, so they get 1 and 2; the option keys below follow
        // as 3 to 6.
        const LV2_URID atomInt = map (this, LV2_ATOM__Int), atomFloat = map (this, LV2_ATOM__Float);
        // Each option holds a pointer to its value, not the value, so block and sampleRate must be
        // members that outlive the instance. The zeroed last entry ends the list.
        options = {
            { LV2_OPTIONS_INSTANCE, 0, map (this, LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), atomInt, &block },
            { LV2_OPTIONS_INSTANCE, 0, map (this, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), atomInt, &block },
            { LV2_OPTIONS_INSTANCE, 0, map (this, LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), atomInt, &block },
            { LV2_OPTIONS_INSTANCE, 0, map (this, LV2_PARAMETERS__sampleRate), sizeof (float), atomFloat, &sampleRate },
            { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
        };
        mapF = { LV2_URID__map, &mapFeature };
        unmapF = { LV2_URID__unmap, &unmapFeature };
        optionsF = { LV2_OPTIONS__options, options.data() };
        boundedF = { LV2_BUF_SIZE__boundedBlockLength, nullptr };
        // The array is local and null-terminated, but its entries point to members that live as
        // long as the instance.
        const LV2_Feature* features[] = { &mapF, &unmapF, &optionsF, &boundedF, nullptr };

        instance = lilv_plugin_instantiate (plugin, rate, features);
        if (instance == nullptr)
        {
            problem = "failed to instantiate";
            return;
        }

        LilvNode* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
        LilvNode* cvClass = lilv_new_uri (world, LILV_URI_CV_PORT);
        LilvNode* controlClass = lilv_new_uri (world, LV2_CORE__ControlPort);
        LilvNode* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);
        LilvNode* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);

        const uint32_t numPorts = lilv_plugin_get_num_ports (plugin);
        std::vector<float> defaults (numPorts), minima (numPorts), maxima (numPorts);
        lilv_plugin_get_port_ranges_float (plugin, minima.data(), maxima.data(), defaults.data());

        controls.assign (numPorts, 0.0f);
        // Sized up front: the connected addresses must never move.
        audio.reserve (numPorts);
        atoms.reserve (numPorts);
        std::vector<float*> inputs;
        // The fixed seed gives the same noise each time a peer is built, which keeps timings
        // comparable.
        std::mt19937 random (1234);
        std::uniform_real_distribution<float> noise (-0.25f, 0.25f);

        for (uint32_t p = 0; p < numPorts; ++p)
        {
            const LilvPort* port = lilv_plugin_get_port_by_index (plugin, p);
            if (lilv_port_is_a (plugin, port, controlClass))
            {
                // NaN marks a value the plug-in does not declare. With no default and a minimum of
                // 20, the control gets 20; with neither, it gets 0.
                controls[p] = std::isnan (defaults[p]) ? (std::isnan (minima[p]) ? 0.0f : minima[p]) : defaults[p];
                lilv_instance_connect_port (instance, p, &controls[p]);
            }
            else if (lilv_port_is_a (plugin, port, audioClass) || lilv_port_is_a (plugin, port, cvClass))
            {
                audio.emplace_back ((size_t) block, 0.0f);
                if (lilv_port_is_a (plugin, port, inputClass))
                    inputs.push_back (audio.back().data());
                lilv_instance_connect_port (instance, p, audio.back().data());
            }
            else if (lilv_port_is_a (plugin, port, atomClass))
            {
                // An empty sequence in; room for the plug-in to write one out.
                atoms.emplace_back (8192, 0);
                auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (atoms.back().data());
                const bool in = lilv_port_is_a (plugin, port, inputClass);
                sequence->atom.type = in ? map (this, LV2_ATOM__Sequence) : map (this, LV2_ATOM__Chunk);
                // The size leaves out the atom's own 8-byte header: an input holds just the
                // sequence body with no events, while an output announces 8192 - 8 = 8184 bytes of
                // capacity.
                sequence->atom.size = in ? sizeof (LV2_Atom_Sequence_Body) : 8192 - sizeof (LV2_Atom);
                lilv_instance_connect_port (instance, p, sequence);
            }
            else
            {
                // Any other kind of port is explicitly connected to null.
                lilv_instance_connect_port (instance, p, nullptr);
            }
        }

        // Filled once, after connecting; run() does not refresh it, so each run starts from
        // whatever these buffers hold.
        for (auto* in : inputs)
            for (int32_t i = 0; i < block; ++i)
                in[i] = noise (random);

        for (auto* node : { audioClass, cvClass, controlClass, inputClass, atomClass })
            lilv_node_free (node);

        // Comes last because the ports must be connected first, and run() needs an activated
        // instance.
        lilv_instance_activate (instance);
    }

    ~Lv2Peer()
    {
        // Also reached after a failed setup, where instance is still null. The instance goes
        // before the world, and the URI node before the world that made it.
        if (instance != nullptr)
        {
            lilv_instance_deactivate (instance);
            lilv_instance_free (instance);
        }
        lilv_node_free (uri);
        lilv_world_free (world);
    }

    /** Empty once the plug-in runs; else why it does not. */
    const std::string& error() const noexcept { return problem; }

    /** One run of n frames, at most the block size. */
    void run (uint32_t n) noexcept { lilv_instance_run (instance, n); }

    Lv2Peer (const Lv2Peer&) = delete;
    Lv2Peer& operator= (const Lv2Peer&) = delete;

private:
    // Returns the text's position in uris plus one, because 0 is reserved for "no URID". A
    // repeated text gets its earlier number, and an unknown one is appended, so numbers already
    // given out never change.
    static LV2_URID map (LV2_URID_Map_Handle handle, const char* text)
    {
        auto& names = static_cast<Lv2Peer*> (handle)->uris;
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == text)
                return (LV2_URID) (i + 1);
        names.emplace_back (text);
        return (LV2_URID) names.size();
    }

    static const char* unmap (LV2_URID_Unmap_Handle handle, LV2_URID urid)
    {
        const auto& names = static_cast<Lv2Peer*> (handle)->uris;
        // Undoes the plus one: URID 1 reads names[0]. Zero or a number not yet given out yields
        // null.
        return urid >= 1 && urid <= names.size() ? names[urid - 1].c_str() : nullptr;
    }

    int32_t block;
    float sampleRate;
    std::vector<std::string> uris;
    LV2_URID_Map mapFeature {};
    LV2_URID_Unmap unmapFeature {};
    std::vector<LV2_Options_Option> options;
    LV2_Feature mapF {}, unmapF {}, optionsF {}, boundedF {};
    LilvWorld* world = nullptr;
    LilvNode* uri = nullptr;
    LilvInstance* instance = nullptr;
    // Indexed by port number, so slots of ports that are not controls stay at 0 unused; audio and
    // atoms instead grow by one entry per matching port.
    std::vector<float> controls;
    std::vector<std::vector<float>> audio;
    std::vector<std::vector<char>> atoms;
    std::string problem;
};
