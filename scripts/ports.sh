# shellcheck shell=bash
# Sourced by scripts/setup and scripts/test-ports: the architectures of Debian's release that the
# tests are built for, and where each one's libraries can be had.

# amd64 is built natively, the others with Debian's cross compilers and run under qemu-user.
portArchitectures=(amd64 arm64 armel armhf i386 ppc64el riscv64 s390x)

# Whether ARCH's libraries cannot be installed here through multiarch, so that its tests run in a
# Debian 13 chroot instead. On Debian 12 a multiarch package must have the host's version, and the
# host's libc6 comes from the security archive, which builds no armel or s390x; Debian 12 has no
# riscv64 at all.
needsDebian13Chroot() {
  local codename
  codename=$(. /etc/os-release 2>/dev/null && echo "${VERSION_CODENAME:-}")
  [ "$codename" = bookworm ] && case $1 in armel | s390x | riscv64) true ;; *) false ;; esac
}
