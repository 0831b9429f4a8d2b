#!/usr/bin/env python3
"""Checks the winget manifest the build wrote for the installer: the four
files of a multi-file manifest (ManifestVersion 1.6.0) with the fields winget
requires, one identifier and version throughout, the installer's SHA-256 equal
to the built installer's, its ProductCode the installer's uninstall key, and
the Dutch and English descriptions. Then writes the manifest again with a
download address: InstallerUrl is the address of the installer, and an address
that is not http(s) is refused.
    check-winget.py MANIFEST_DIR SETUP VERSION SOURCE_DIR"""
import hashlib
import os
import re
import subprocess
import sys
import tempfile

import yaml

IDENTIFIER = re.compile(r'^[^.\s\\/:*?"<>|\x01-\x1f]{1,32}(\.[^.\s\\/:*?"<>|\x01-\x1f]{1,32}){1,7}$')
failures = []


def check(condition, what):
    if not condition:
        failures.append(what)


def load(folder, name):
    path = os.path.join(folder, name)
    check(os.path.isfile(path), "%s is missing" % name)
    if not os.path.isfile(path):
        return {}
    with open(path, encoding="utf-8") as manifest:
        return yaml.safe_load(manifest) or {}


def text(manifest, field, low, high):
    value = manifest.get(field)
    return isinstance(value, str) and low <= len(value) <= high


def check_manifest(folder, setup, version, source_dir):
    base = "Vexo.Vexo"
    files = {
        "version": load(folder, base + ".yaml"),
        "installer": load(folder, base + ".installer.yaml"),
        "defaultLocale": load(folder, base + ".locale.nl-NL.yaml"),
        "locale": load(folder, base + ".locale.en-US.yaml"),
    }
    for kind, manifest in files.items():
        check(manifest.get("ManifestType") == kind, "%s: ManifestType %r" % (kind, manifest.get("ManifestType")))
        check(manifest.get("ManifestVersion") == "1.6.0", "%s: ManifestVersion %r" % (kind, manifest.get("ManifestVersion")))
        check(manifest.get("PackageIdentifier") == base, "%s: PackageIdentifier %r" % (kind, manifest.get("PackageIdentifier")))
        check(str(manifest.get("PackageVersion")) == version, "%s: PackageVersion %r" % (kind, manifest.get("PackageVersion")))
    check(IDENTIFIER.match(base) is not None, "the identifier does not match winget's pattern")

    check(files["version"].get("DefaultLocale") == "nl-NL", "version: DefaultLocale is not nl-NL")
    for kind, locale in (("defaultLocale", "nl-NL"), ("locale", "en-US")):
        manifest = files[kind]
        check(manifest.get("PackageLocale") == locale, "%s: PackageLocale is not %s" % (kind, locale))
        check(text(manifest, "ShortDescription", 3, 256), "%s: ShortDescription" % kind)
        check(text(manifest, "Description", 3, 10000), "%s: Description" % kind)
    default = files["defaultLocale"]
    check(text(default, "Publisher", 2, 256), "defaultLocale: Publisher")
    check(text(default, "PackageName", 2, 256), "defaultLocale: PackageName")
    check(text(default, "License", 3, 512), "defaultLocale: License")
    check(files["defaultLocale"].get("ShortDescription") != files["locale"].get("ShortDescription"),
          "the Dutch and English descriptions are the same")

    installer = files["installer"]
    check(installer.get("InstallerType") == "nullsoft", "installer: InstallerType")
    check(installer.get("Scope") == "user", "installer: Scope")
    check("silent" in (installer.get("InstallModes") or []), "installer: no silent install mode")
    with open(os.path.join(source_dir, "packaging", "windows", "Vexo.nsi"), encoding="utf-8") as nsi:
        key = re.search(r'!define UNINSTALL_KEY ".*\\Uninstall\\([^"\\]+)"', nsi.read())
    check(key is not None and installer.get("ProductCode") == key.group(1),
          "installer: ProductCode %r is not the uninstall key's name" % installer.get("ProductCode"))
    for entry in installer.get("AppsAndFeaturesEntries") or [{}]:
        check(str(entry.get("DisplayVersion")) == version, "installer: DisplayVersion %r" % entry.get("DisplayVersion"))
        check(entry.get("ProductCode") == installer.get("ProductCode"), "installer: the entry's ProductCode")
    entries = installer.get("Installers") or []
    check(len(entries) == 1, "installer: %d installers" % len(entries))
    with open(setup, "rb") as built:
        digest = hashlib.sha256(built.read()).hexdigest()
    for entry in entries:
        check(entry.get("Architecture") == "x64", "installer: Architecture")
        check(str(entry.get("InstallerSha256", "")).lower() == digest,
              "installer: InstallerSha256 %s is not the built installer's %s"
              % (entry.get("InstallerSha256"), digest.upper()))
    return entries


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    folder, setup, version, source_dir = sys.argv[1:]
    entries = check_manifest(folder, setup, version, source_dir)
    url = [entry.get("InstallerUrl") for entry in entries if entry.get("InstallerUrl")]
    if url:  # the build was given its download address
        check(re.match(r"^https?://.+/" + re.escape(os.path.basename(setup)) + "$", url[0]) is not None,
              "installer: InstallerUrl %r" % url[0])

    script = os.path.join(source_dir, "packaging", "windows", "WingetManifest.cmake")
    with tempfile.TemporaryDirectory() as scratch:
        def write(download_url):
            return subprocess.run(
                ["cmake", "-DSETUP=" + setup, "-DVERSION=" + version, "-DOUT=" + scratch,
                 "-DDOWNLOAD_URL=" + download_url, "-P", script],
                capture_output=True, text=True)
        written = write("https://example.org/vexo/%s/" % version)
        check(written.returncode == 0, "the manifest with an address: %s" % written.stderr)
        entries = check_manifest(scratch, setup, version, source_dir)
        expected = "https://example.org/vexo/%s/%s" % (version, os.path.basename(setup))
        check([entry.get("InstallerUrl") for entry in entries] == [expected],
              "InstallerUrl is not %s" % expected)
        check(write("ftp://example.org/vexo").returncode != 0, "an ftp address was taken")

    for failure in failures:
        print("check-winget: " + failure, file=sys.stderr)
    if failures:
        sys.exit(1)
    print("check-winget: ok")


if __name__ == "__main__":
    main()
