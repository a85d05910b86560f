# fetch_webview2_sdk DIR: restores the pinned WebView2 SDK package from NuGet with the machine's
# own dotnet client (a throw-away project's restore), checks the package against the SHA-512
# pinned here and leaves its header folder and the x64 loader DLL in DIR/include and DIR/x64.
# Nothing of the SDK is kept in the repository. A DIR that already holds this version is reused.
# Sourced by scripts/build-windows-deps.sh.

webview2_version=1.0.2903.40
# Base64 of the .nupkg's SHA-512, as NuGet writes it beside the package.
webview2_sha512=pDLSrpyma3xyOGXlw3Aowy7XceBdeJbukZzKLVdPCFvyfnn8PrCLylMn6c456ja0TcOOal8IdQCVONDRU2OGkw==

fetch_webview2_sdk() {
  local dir=$1 package=microsoft.web.webview2
  if [[ -f "$dir/.version" && "$(cat "$dir/.version")" == "$webview2_version $webview2_sha512" ]]; then
    echo "windows-deps: reusing WebView2 SDK $webview2_version"
    return 0
  fi
  if ! command -v dotnet >/dev/null 2>&1; then
    echo "windows-deps: the dotnet client is missing; it restores the WebView2 SDK from NuGet" >&2
    echo "windows-deps: install the .NET SDK (dotnet) and run this again" >&2
    return 1
  fi
  local work
  work=$(mktemp -d "${TMPDIR:-/tmp}/kelvarn-webview2.XXXXXX")
  cat >"$work/restore.csproj" <<PROJECT
<Project Sdk="Microsoft.NET.Sdk">
  <PropertyGroup><TargetFramework>netstandard2.0</TargetFramework></PropertyGroup>
  <ItemGroup><PackageReference Include="Microsoft.Web.WebView2" Version="$webview2_version" /></ItemGroup>
</Project>
PROJECT
  if ! DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_CLI_HOME="$work" \
    dotnet restore "$work/restore.csproj" --packages "$work/packages" >"$work/restore.log" 2>&1; then
    cat "$work/restore.log" >&2
    echo "windows-deps: the WebView2 SDK could not be restored from NuGet" >&2
    rm -rf "$work"
    return 1
  fi
  local restored="$work/packages/$package/$webview2_version"
  local nupkg="$restored/$package.$webview2_version.nupkg" actual pinned
  # The hash of the package file itself, not only the one the restore wrote beside it.
  actual=$(sha512sum "$nupkg" | cut -d' ' -f1)
  pinned=$(base64 -d <<<"$webview2_sha512" | od -An -v -tx1 | tr -d ' \n')
  if [[ "$actual" != "$pinned" ]]; then
    echo "windows-deps: the WebView2 package's SHA-512 is $actual, not the pinned $pinned" >&2
    rm -rf "$work"
    return 1
  fi
  rm -rf "$dir"
  mkdir -p "$dir/include" "$dir/x64"
  cp "$restored"/build/native/include/*.h "$dir/include/"
  cp "$restored/build/native/x64/WebView2Loader.dll" "$dir/x64/"
  cp "$restored/LICENSE.txt" "$dir/"
  # The header asks for "EventToken.h"; mingw-w64 ships it in lower case.
  echo '#include <eventtoken.h>' >"$dir/include/EventToken.h"
  echo "$webview2_version $webview2_sha512" >"$dir/.version"
  rm -rf "$work"
  echo "windows-deps: WebView2 SDK $webview2_version restored into $dir"
}
