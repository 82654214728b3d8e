// Lv2PeerBench URI [BLOCK [FRAMES [RATE]]]: times one LV2 plug-in as lv2bench does (every
// control at its default, quiet noise on the audio inputs, FRAMES frames in BLOCK-frame
// runs) and prints "SECONDS URI". Unlike Debian 12's lv2bench it offers the options
// feature (block lengths and sample rate), which some plug-ins require.
// Build: c++ -O2 -std=c++17 Lv2PeerBench.cpp $(pkg-config --cflags --libs lilv-0)
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/parameters/parameters.h>
#include <lv2/urid/urid.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> uris;

LV2_URID map (LV2_URID_Map_Handle, const char* uri)
{
    for (size_t i = 0; i < uris.size(); ++i)
        if (uris[i] == uri)
            return (LV2_URID) (i + 1);
    uris.emplace_back (uri);
    return (LV2_URID) uris.size();
}

const char* unmap (LV2_URID_Unmap_Handle, LV2_URID urid)
{
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s URI [BLOCK [FRAMES [RATE]]]\n", argv[0]);
        return 2;
    }
    const char* uriText = argv[1];
    const int32_t block = argc > 2 ? std::atoi (argv[2]) : 512;
    const long frames = argc > 3 ? std::atol (argv[3]) : 480000;
    const float rate = argc > 4 ? (float) std::atof (argv[4]) : 48000.0f;

    LilvWorld* world = lilv_world_new();
    lilv_world_load_all (world);
    LilvNode* uri = lilv_new_uri (world, uriText);
    const LilvPlugin* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
    if (plugin == nullptr)
    {
        std::fprintf (stderr, "<%s> not found\n", uriText);
        return 1;
    }

    LV2_URID_Map mapFeature { nullptr, map };
    LV2_URID_Unmap unmapFeature { nullptr, unmap };
    const LV2_URID atomInt = map (nullptr, LV2_ATOM__Int), atomFloat = map (nullptr, LV2_ATOM__Float);
    const float sampleRate = rate;
    const LV2_Options_Option options[] = {
        { LV2_OPTIONS_INSTANCE, 0, map (nullptr, LV2_BUF_SIZE__minBlockLength), sizeof (int32_t), atomInt, &block },
        { LV2_OPTIONS_INSTANCE, 0, map (nullptr, LV2_BUF_SIZE__maxBlockLength), sizeof (int32_t), atomInt, &block },
        { LV2_OPTIONS_INSTANCE, 0, map (nullptr, LV2_BUF_SIZE__nominalBlockLength), sizeof (int32_t), atomInt, &block },
        { LV2_OPTIONS_INSTANCE, 0, map (nullptr, LV2_PARAMETERS__sampleRate), sizeof (float), atomFloat, &sampleRate },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    LV2_Feature mapF { LV2_URID__map, &mapFeature }, unmapF { LV2_URID__unmap, &unmapFeature };
    LV2_Feature optionsF { LV2_OPTIONS__options, (void*) options };
    LV2_Feature boundedF { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] = { &mapF, &unmapF, &optionsF, &boundedF, nullptr };

    LilvInstance* instance = lilv_plugin_instantiate (plugin, rate, features);
    if (instance == nullptr)
    {
        std::fprintf (stderr, "<%s> failed to instantiate\n", uriText);
        return 1;
    }

    LilvNode* audioClass = lilv_new_uri (world, LV2_CORE__AudioPort);
    LilvNode* cvClass = lilv_new_uri (world, LILV_URI_CV_PORT);
    LilvNode* controlClass = lilv_new_uri (world, LV2_CORE__ControlPort);
    LilvNode* inputClass = lilv_new_uri (world, LV2_CORE__InputPort);
    LilvNode* atomClass = lilv_new_uri (world, LV2_ATOM__AtomPort);

    const uint32_t numPorts = lilv_plugin_get_num_ports (plugin);
    std::vector<float> defaults (numPorts), minima (numPorts), maxima (numPorts);
    lilv_plugin_get_port_ranges_float (plugin, minima.data(), maxima.data(), defaults.data());

    std::vector<float> controls (numPorts, 0.0f);
    std::vector<std::vector<float>> audio;
    std::vector<std::vector<char>> atoms;
    std::vector<float*> inputs;
    std::mt19937 random (1234);
    std::uniform_real_distribution<float> noise (-0.25f, 0.25f);

    for (uint32_t p = 0; p < numPorts; ++p)
    {
        const LilvPort* port = lilv_plugin_get_port_by_index (plugin, p);
        if (lilv_port_is_a (plugin, port, controlClass))
        {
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
            sequence->atom.type = in ? map (nullptr, LV2_ATOM__Sequence) : map (nullptr, LV2_ATOM__Chunk);
            sequence->atom.size = in ? sizeof (LV2_Atom_Sequence_Body) : 8192 - sizeof (LV2_Atom);
            lilv_instance_connect_port (instance, p, sequence);
        }
        else
        {
            lilv_instance_connect_port (instance, p, nullptr);
        }
    }

    // Moving a vector keeps its buffer, so the connected addresses survive the growth of audio.
    for (auto* in : inputs)
        for (int32_t i = 0; i < block; ++i)
            in[i] = noise (random);

    lilv_instance_activate (instance);
    const auto start = std::chrono::steady_clock::now();
    for (long done = 0; done < frames; done += block)
        lilv_instance_run (instance, (uint32_t) std::min<long> (block, frames - done));
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    lilv_instance_deactivate (instance);

    std::printf ("%f %s\n", elapsed.count(), uriText);

    lilv_instance_free (instance);
    for (auto* node : { uri, audioClass, cvClass, controlClass, inputClass, atomClass })
        lilv_node_free (node);
    lilv_world_free (world);
    return 0;
}
