SELECT -- c
 a, # d
 1e3, .5, 0x1F, x'ff', b'01', -a /* e
 */ FROM t