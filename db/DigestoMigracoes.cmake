# MD5 of the assembled migration script, carried beside it so that a start need not read the
# script to know which one it carries: cmake -DENTRADA=<MIGRACOES> -DSAIDA=<MIGRACOES.md5> -P ...
file(MD5 "${ENTRADA}" _digesto)
file(WRITE "${SAIDA}" "${_digesto}")
