/* Canned answers of the question box: the answer text beside its reference. */
ALTER TABLE RUZAVO_GPT ADD RESPOSTA VARCHAR(2000);
